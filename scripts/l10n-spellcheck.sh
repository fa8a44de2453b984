#!/usr/bin/env bash
# Spell-checks one language of the message catalog: every text its data file
# gives (apps/kestrovale_desktop/l10n/data/<code>.json), less placeholders
# and the words its glossary keeps ("names" and "allowed"), through hunspell
# with Debian's dictionary of the language, or through Voikko for Finnish.
# The dictionary's package is installed when it is missing (as root; else
# the script says which to install). Prints each unknown word once, with the
# messages it stands in; exits 0 either way (a word a dictionary does not
# know is for a person to judge), 2 when the language cannot be checked.
# Usage: scripts/l10n-spellcheck.sh <code>
set -euo pipefail

code=${1:-}
[[ -n "$code" ]] || { sed -n '2,10p' "$0" >&2; exit 2; }
l10n="$(cd "$(dirname "$0")/.." && pwd)/apps/kestrovale_desktop/l10n"
data="$l10n/data/$code.json"
glossary="$l10n/glossary/$code.json"
[[ -f "$data" ]] || { echo "no data file for \"$code\": $data" >&2; exit 2; }

# Debian's dictionary package of each language; none fits Georgian, Kyrgyz
# or Uzbek in Latin letters (hunspell-uz is Cyrillic), and English is the
# base the others are checked against.
case "$code" in
  de) packages=(hunspell-de-de) ;;
  pt) packages=(hunspell-pt-pt) ;;
  fi) packages=(voikko-fi python3-libvoikko) ;;
  ka | ky | uz | en) echo "no Debian dictionary fits \"$code\"" >&2; exit 2 ;;
  *) packages=("hunspell-$code") ;;
esac
[[ "$code" == "fi" ]] || packages=(hunspell "${packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install first: apt-get install ${missing[*]}" >&2
    exit 2
  fi
  echo "installing ${missing[*]}" >&2
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; } ||
    { echo "could not install ${missing[*]}" >&2; exit 2; }
fi

# The dictionary: the language's own file (ca, fr), else its country's
# (de_DE, pt_PT), else any of the language (cs_CZ); Bokmål's for Norwegian.
dictionary=""
if [[ "$code" != "fi" ]]; then
  name=$code
  [[ "$code" == no ]] && name=nb
  for candidate in "/usr/share/hunspell/$name.dic" "/usr/share/hunspell/${name}_${name^^}.dic" \
    /usr/share/hunspell/"$name"_*.dic; do
    [[ -f "$candidate" ]] && { dictionary=${candidate%.dic}; break; }
  done
  [[ -n "$dictionary" ]] || { echo "no hunspell dictionary of \"$code\" in /usr/share/hunspell" >&2; exit 2; }
fi

# Debian's own Python, which python3-libvoikko installs into.
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
exec "$python" - "$code" "$data" "$glossary" "$dictionary" <<'PY'
import json, os, re, subprocess, sys

code, data_path, glossary_path, dictionary = sys.argv[1:5]
messages = json.load(open(data_path, encoding="utf-8"))["messages"]
glossary = json.load(open(glossary_path, encoding="utf-8")) if os.path.exists(glossary_path) else {}
kept = [*glossary.get("names", []), *glossary.get("allowed", [])]
# Longest first, so that "Google Docs" goes before "Google".
kept.sort(key=len, reverse=True)

def texts(value):
    """Every text a language gives a message: plain, plural forms, variants."""
    if isinstance(value, str):
        return [value]
    if not isinstance(value, dict) or "sameAs" in value:
        return []
    if "text" not in value:
        return [text for text in value.values() if isinstance(text, str)]
    found = texts(value["text"])
    found += [value[key] for key in ("ifEmpty", "ifUnset") if isinstance(value.get(key), str)]
    return found

placeholder = re.compile(r"\{\$?[A-Za-z0-9_]+\}")
# A word keeps its apostrophes, hyphens and the middle dot of Catalan "l·l".
word = re.compile(r"[^\W\d_]+(?:[’'\-·][^\W\d_]+)*")

def cleaned(text):
    text = placeholder.sub(" ", text).replace("\u2011", "-")  # a non-breaking hyphen is a hyphen
    for name in kept:
        text = re.sub(r"(?<!\w)" + re.escape(name) + r"(?!\w)", " ", text, flags=re.IGNORECASE)
    return text

words = {}  # word -> the messages it stands in
for name, value in messages.items():
    for text in texts(value):
        for found in word.findall(cleaned(text)):
            if len(found) < 2:
                continue  # a key ("Ctrl+M") or a unit ("s", "h")
            words.setdefault(found, [])
            if name not in words[found]:
                words[found].append(name)

if code == "fi":
    import libvoikko
    voikko = libvoikko.Voikko("fi")
    unknown = {w for w in words if not voikko.spell(w)}
    checker = "Voikko (voikko-fi)"
else:
    # One word a line: hunspell -l prints back those it does not know.
    run = subprocess.run(["hunspell", "-i", "utf-8", "-d", dictionary, "-l"],
                         input="\n".join(words), capture_output=True, text=True, encoding="utf-8")
    if run.returncode != 0:
        sys.exit("hunspell failed: " + run.stderr.strip())
    unknown = set(run.stdout.split())
    # hunspell splits a word at an apostrophe it does not know; report the whole word.
    unknown = {w for w in words if w in unknown or any(part in unknown for part in re.split(r"[’'\-]", w))}
    checker = "hunspell " + os.path.basename(dictionary)

print(f"{code}: {len(messages)} messages, {len(words)} distinct words, {len(unknown)} unknown to {checker}")
for w in sorted(unknown, key=lambda w: (w.lower(), w)):
    where = words[w]
    more = f" (+{len(where) - 3})" if len(where) > 3 else ""
    print(f"  {w}\t{', '.join(where[:3])}{more}")
PY
