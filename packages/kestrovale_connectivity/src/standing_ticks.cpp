/*
 * Keeps the user's show choices in memory over a PreferenceStore: which devices are ticked, which
 * one came last, and per device the forms, language, look and overlay. The constructor first moves
 * the launch keys over and then loads the values it holds directly; the state behind fullOff,
 * overlays, looks and stripVersions is read from the store at first use. Each setter returns early
 * when nothing would change. Otherwise it updates the member, hands a batch to write and emits
 * changed last, so that a listener asking back sees the new value.
 */
#include "kestrovale/connectivity/standing_ticks.h"

#include "kestrovale/engine/detach.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

const QString ticksKey = u"desk.show.ticks"_s;
const QString thisDeviceReadsKey = u"desk.show.thisDeviceReads"_s;
const QString startAtOnceKey = u"desk.show.startAtOnce"_s;
const QString latestKey = u"desk.show.latest"_s;
const QString versionsKey = u"desk.show.versions"_s;
const QString stripsKey = u"desk.show.strips"_s;
const QString stripLooksKey = u"desk.show.stripLooks"_s;
const QString stripOverlaysKey = u"desk.show.stripOverlays"_s;
const QString fullOffKey = u"desk.show.fullOff"_s;
const QString stripVersionsKey = u"desk.show.stripVersions"_s;

// Read and removed by migrateLaunchChoices; of the device count only the key is removed, its value
// is not used.
const QString launchThisMacKey = u"desk.launch.thisMac"_s;
const QString launchDeviceIdsKey = u"desk.launch.deviceIds"_s;
const QString launchDeviceCountKey = u"desk.launch.deviceCount"_s;

/// Sets are stored sorted by UTF-16 code units (`QString`'s own order), so
/// that the same set always reads the same in the file.
QStringList sorted(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// A list that is not stored reads as the empty set, and an id listed twice counts once.
QSet<QString> setOf(const std::optional<QStringList> &list)
{
    return list ? QSet<QString>(list->cbegin(), list->cend()) : QSet<QString>();
}

/// The text-to-text entries of a stored JSON object, in document order;
/// `keepEmpty` keeps entries whose text is empty. Anything but an object reads
/// as empty.
OrderedMap<QString> textMapOf(const std::optional<QString> &stored, bool keepEmpty)
{
    OrderedMap<QString> map;
    if (!stored)
        return map;
    const OrderedJson object = parseJson(*stored);
    if (!object.is_object())
        return map;
    for (const auto &[key, value] : object.items()) {
        const std::optional<QString> text = jsonText(value);
        if (text && (keepEmpty || !text->isEmpty()))
            map.insert(fromJsonString(key), *text);
    }
    return map;
}

// The counterpart of textMapOf: entries are written in the map's order, which reading them back
// keeps.
QString jsonOf(const OrderedMap<QString> &map)
{
    OrderedJson object = OrderedJson::object();
    for (const auto &[key, value] : map)
        object[toJsonString(key)] = toJsonString(value);
    return fromJsonString(object.dump());
}

} // namespace

StandingTicks::StandingTicks(PreferenceStore preferences) : m_preferences(std::move(preferences))
{
    // Must come before the reads below, which would otherwise miss the choices it writes under the
    // new keys and load the defaults.
    migrateLaunchChoices();
    m_ticks = m_preferences.getTextList(ticksKey).value_or(QStringList());
    m_thisDeviceReads = m_preferences.getBool(thisDeviceReadsKey).value_or(true);
    m_startsAtOnce = m_preferences.getBool(startAtOnceKey).value_or(false);
    // Empty texts are dropped here, since an empty language means no choice; setVersion does not
    // store one either.
    m_versions = textMapOf(m_preferences.getText(versionsKey), false);
    m_strips = setOf(m_preferences.getTextList(stripsKey));
    m_latest = m_preferences.getText(latestKey);
}

// The thisMac key marks choices still to be moved. Everything goes out in one batch that also
// removes that key, so the move happens once.
void StandingTicks::migrateLaunchChoices()
{
    if (!m_preferences.contains(launchThisMacKey))
        return;
    PreferenceBatch batch;
    // Ticks already stored under the new key win: the launch choices are then removed without
    // being read.
    if (!m_preferences.contains(ticksKey)) {
        // Written even when no ids were stored, as an empty list.
        batch.append({ticksKey, m_preferences.getTextList(launchDeviceIdsKey).value_or(QStringList())});
        if (const auto thisMac = m_preferences.getBool(launchThisMacKey))
            batch.append({thisDeviceReadsKey, *thisMac});
        // Choices that come from the launch keys start at once, while a store without them falls
        // back to false in the constructor.
        batch.append({startAtOnceKey, true});
    }
    batch.append({launchThisMacKey, std::nullopt});
    batch.append({launchDeviceIdsKey, std::nullopt});
    batch.append({launchDeviceCountKey, std::nullopt});
    write(std::move(batch));
}

void StandingTicks::write(PreferenceBatch batch)
{
    // The values are readable at once; the disk write goes on by itself and
    // a failure is not the caller's to handle (the next change writes again).
    detach(m_preferences.apply(std::move(batch)), u"show choices"_s);
}

// Full is the fallback form: a device in the full-off set counts as full again while it has no
// strip, so that it never ends up with no form at all. With the id in fullOff and its strip on the
// answer is false; once the strip goes, it is true.
bool StandingTicks::fullOf(const QString &deviceId) const
{
    return fullOff().contains(deviceId) ? !stripOf(deviceId) : true;
}

StripLook StandingTicks::lookOf(const QString &deviceId) const
{
    const OrderedJson &all = looks();
    const std::string key = toJsonString(deviceId);
    // The key has to be checked first, because indexing a const JSON object with a missing key is
    // undefined. An entry that is no object gives the default look.
    if (!all.contains(key) || !all[key].is_object())
        return StripLook();
    return StripLook::fromJson(all[key]);
}

bool StandingTicks::overlayOf(const QString &deviceId) const
{
    return overlays().contains(deviceId);
}

// Three cases: a device with no entry follows versionOf, an entry with an empty text means no
// version even if versionOf names one, and any other text is the version itself.
std::optional<QString> StandingTicks::stripVersionOf(const QString &deviceId) const
{
    const QString *chosen = stripVersions().find(deviceId);
    if (!chosen)
        return versionOf(deviceId);
    if (chosen->isEmpty())
        return std::nullopt;
    return *chosen;
}

// The promote flag counts only when the tick really goes on: for a device already ticked the call
// returns before looking at it, and promote() has to be used instead. Unticking leaves m_latest as
// it is, even when it names this device.
void StandingTicks::set(const QString &deviceId, bool on, bool promote)
{
    if (on == isTicked(deviceId))
        return;
    PreferenceBatch batch;
    if (on) {
        m_ticks.append(deviceId);
        if (promote) {
            m_latest = deviceId;
            batch.append({latestKey, deviceId});
        }
    } else {
        m_ticks.removeAll(deviceId);
    }
    batch.append({ticksKey, m_ticks});
    write(std::move(batch));
    Q_EMIT changed();
}

void StandingTicks::promote(const QString &deviceId)
{
    if (m_latest == deviceId)
        return;
    m_latest = deviceId;
    write({{latestKey, deviceId}});
    Q_EMIT changed();
}

// Drops the ticks of devices outside the given set and keeps the order of the rest. The latest
// device and the per-device choices stay untouched.
void StandingTicks::retainAll(const QSet<QString> &deviceIds)
{
    QStringList kept;
    for (const QString &id : std::as_const(m_ticks))
        if (deviceIds.contains(id))
            kept.append(id);
    // The kept list is taken from m_ticks in order, so an equal size means that nothing was
    // dropped.
    if (kept.size() == m_ticks.size())
        return;
    m_ticks = kept;
    write({{ticksKey, m_ticks}});
    Q_EMIT changed();
}

void StandingTicks::setThisDeviceReads(bool reads)
{
    if (reads == m_thisDeviceReads)
        return;
    m_thisDeviceReads = reads;
    PreferenceBatch batch{{thisDeviceReadsKey, reads}};
    // Turning this computer on also makes it the latest, in the same batch; turning it off leaves
    // the latest alone.
    if (reads) {
        m_latest = thisComputer.toString();
        batch.append({latestKey, *m_latest});
    }
    write(std::move(batch));
    Q_EMIT changed();
}

void StandingTicks::setStartsAtOnce(bool atOnce)
{
    if (atOnce == m_startsAtOnce)
        return;
    m_startsAtOnce = atOnce;
    write({{startAtOnceKey, atOnce}});
    Q_EMIT changed();
}

// Works on this computer only and leaves the full-off set alone: if this computer is in it,
// switching the strip off makes fullOf true again.
void StandingTicks::setStrip(bool on)
{
    const QString self = thisComputer.toString();
    if (stripOf(self) == on)
        return;
    if (on)
        m_strips.insert(self);
    else
        m_strips.remove(self);
    write({{stripsKey, sorted(m_strips)}});
    Q_EMIT changed();
}

// Sets one or both forms; a form passed as none keeps its present state. At least one form stays
// on, and the two sets are written in one batch so that they cannot be stored out of step.
void StandingTicks::setForms(const QString &deviceId, std::optional<bool> full, std::optional<bool> strip)
{
    bool showsFull = full.value_or(!fullOff().contains(deviceId));
    bool showsStrip = strip.value_or(stripOf(deviceId));
    // When both would be off, the form not being switched off steps in. For a device showing only
    // full, full = false with no word on the strip turns the strip on; for one showing only the
    // strip, strip = false turns full on. If both are passed as false, the strip wins.
    if (!showsFull && !showsStrip) {
        if (full == false)
            showsStrip = true;
        else
            showsFull = true;
    }
    // Copies, because fullOff() refers to the cached set and the comparison below needs the old
    // state beside the new.
    QSet<QString> newFullOff = fullOff();
    QSet<QString> newStrips = m_strips;
    if (showsFull)
        newFullOff.remove(deviceId);
    else
        newFullOff.insert(deviceId);
    if (showsStrip)
        newStrips.insert(deviceId);
    else
        newStrips.remove(deviceId);
    if (newFullOff == fullOff() && newStrips == m_strips)
        return;
    m_fullOff = newFullOff;
    m_strips = newStrips;
    write({{fullOffKey, sorted(newFullOff)}, {stripsKey, sorted(newStrips)}});
    Q_EMIT changed();
}

void StandingTicks::setVersion(const QString &deviceId, const std::optional<QString> &language)
{
    // An empty language is the same as none: both remove the device's entry.
    const std::optional<QString> chosen = language && !language->isEmpty() ? language : std::nullopt;
    if (m_versions.value(deviceId) == chosen)
        return;
    // Rebuilt without the device's old entry, so a changed language is added after those of the
    // other devices.
    OrderedMap<QString> versions;
    for (const auto &[id, code] : m_versions)
        if (id != deviceId)
            versions.insert(id, code);
    if (chosen)
        versions.insert(deviceId, *chosen);
    m_versions = versions;
    write({{versionsKey, jsonOf(m_versions)}});
    Q_EMIT changed();
}

// No language and an empty one are stored alike, as an empty text, which stripVersionOf reads as
// no version. The entry is not removed, so after this call the device no longer follows versionOf.
void StandingTicks::setStripVersion(const QString &deviceId, const std::optional<QString> &language)
{
    const QString chosen = language.value_or(QString());
    if (stripVersions().value(deviceId) == chosen)
        return;
    OrderedMap<QString> versions = stripVersions();
    versions.insert(deviceId, chosen);
    m_stripVersions = versions;
    write({{stripVersionsKey, jsonOf(versions)}});
    Q_EMIT changed();
}

void StandingTicks::setLook(const QString &deviceId, const StripLook &look)
{
    // Compared with what lookOf reports, so a default look for a device that has none stored
    // writes nothing.
    if (lookOf(deviceId) == look)
        return;
    OrderedJson all = looks();
    all[toJsonString(deviceId)] = look.toJson();
    m_looks = all;
    write({{stripLooksKey, fromJsonString(all.dump())}});
    Q_EMIT changed();
}

void StandingTicks::setOverlay(const QString &deviceId, bool on)
{
    if (overlayOf(deviceId) == on)
        return;
    QSet<QString> all = overlays();
    if (on)
        all.insert(deviceId);
    else
        all.remove(deviceId);
    m_overlays = all;
    write({{stripOverlaysKey, sorted(all)}});
    Q_EMIT changed();
}

// Filled at the first call and kept from then on. setForms replaces the cached set itself, so the
// store is not read again.
const QSet<QString> &StandingTicks::fullOff() const
{
    if (!m_fullOff)
        m_fullOff = setOf(m_preferences.getTextList(fullOffKey));
    return *m_fullOff;
}

const QSet<QString> &StandingTicks::overlays() const
{
    if (!m_overlays)
        m_overlays = setOf(m_preferences.getTextList(stripOverlaysKey));
    return *m_overlays;
}

const OrderedJson &StandingTicks::looks() const
{
    if (!m_looks) {
        const std::optional<QString> stored = m_preferences.getText(stripLooksKey);
        const OrderedJson object = stored ? parseJson(*stored) : OrderedJson::object();
        // Stored text that is no JSON object counts as no looks, and the next setLook writes a new
        // object over it.
        m_looks = object.is_object() ? object : OrderedJson::object();
    }
    return *m_looks;
}

const OrderedMap<QString> &StandingTicks::stripVersions() const
{
    // Empty texts are kept here, unlike for m_versions, because they carry the choice of no
    // version.
    if (!m_stripVersions)
        m_stripVersions = textMapOf(m_preferences.getText(stripVersionsKey), true);
    return *m_stripVersions;
}

} // namespace kestrovale
