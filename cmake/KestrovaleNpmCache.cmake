# The folder of the packages scripts/fetch-npm-deps.sh unpacks (the speech
# library, the voice-activity model, llama.cpp), outside the tree. Every
# package that links one of them includes this, whichever is read first.
if(DEFINED ENV{KESTROVALE_NPM_CACHE})
  set(kestrovale_npm_default "$ENV{KESTROVALE_NPM_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(kestrovale_npm_default "$ENV{XDG_CACHE_HOME}/kestrovale/npm")
else()
  set(kestrovale_npm_default "$ENV{HOME}/.cache/kestrovale/npm")
endif()
set(KESTROVALE_NPM_CACHE "${kestrovale_npm_default}" CACHE PATH
  "Folder of the unpacked npm packages (scripts/fetch-npm-deps.sh)")
