# Fails when the program holds an address on a placeholder domain (".example", ".invalid",
# example.com and the like): no player could reach it. Every address the game opens or fetches
# comes from the club's address or is the game's own help.
#   cmake -DPROGRAM=path/to/belvane -P no_placeholder_hosts.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program at ${PROGRAM}")
endif()
file(STRINGS "${PROGRAM}" found
     REGEX "[A-Za-z0-9-]\\.(example|invalid)([^A-Za-z0-9]|$)|example\\.(com|org|net)([^A-Za-z0-9]|$)")
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "placeholder hosts in ${PROGRAM}:\n  ${shown}")
endif()
message(STATUS "no placeholder host in ${PROGRAM}")
