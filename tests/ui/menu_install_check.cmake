# Installs the build into a scratch prefix and checks what a desktop and the game find there:
# the executables, the desktop entry and AppStream metainfo (validated where the validators are
# installed), both icons, the club files and the radio's station list to seed a user folder, the
# help documents, the picture and voice packages and the manual pages; then starts the installed
# game's self-check with an empty home, which must reach the menu, find everything, open the
# radio and find belvane-club for the offer of a local club. Run as:
#   cmake -DBUILD_DIR=... -DPREFIX=... -P menu_install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(desktop share/applications/org.belvane.Belvane.desktop)
set(metainfo share/metainfo/org.belvane.Belvane.metainfo.xml)
foreach(path games/belvane bin/belvane-club bin/belvane-online ${desktop} ${metainfo}
             share/belvane/ZelRadio.rad share/man/man6/belvane.6.gz share/man/man1/belvane-club.1.gz
             share/icons/hicolor/scalable/apps/belvane.svg
             share/icons/hicolor/256x256/apps/belvane.png share/belvane/Belvane.clb
             share/belvane/Belvane.net share/belvane/help/Eng/index.html
             share/belvane/help/Rus/index.html)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(package ZelCards06A ZelCards06B ZelCards06C ZelBackG03 ZelCGraph1 ZelCalendar01
                ZelRadio02 ZelCVoice3)
  if(NOT EXISTS ${PREFIX}/share/belvane/${package}.dll)
    message(FATAL_ERROR "package not installed: ${package}.dll")
  endif()
endforeach()
file(STRINGS ${PREFIX}/${desktop} entry)
foreach(line "Exec=belvane" "Icon=belvane" "Type=Application" "StartupWMClass=Belvane")
  if(NOT "${line}" IN_LIST entry)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND ${DESKTOP_VALIDATE} ${PREFIX}/${desktop} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/${metainfo}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
  endif()
endif()
# The installed copy, started offscreen with an empty home: it seeds its user folder and finds
# the packages in its shared data folder, where a package card set loads.
set(home ${PREFIX}/home)
file(MAKE_DIRECTORY ${home})
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${home}
                        XDG_DATA_HOME=${home}/.local/share
                        ${PREFIX}/games/belvane --check-packages
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed copy does not load its packages (${result}):\n${out}${err}")
endif()
if(NOT out MATCHES "ZelCards06A.dll: ${PREFIX}/share/belvane/ZelCards06A.dll" OR NOT out MATCHES "card set 1: loaded")
  message(FATAL_ERROR "unexpected package report:\n${out}")
endif()
foreach(name Belvane.clb Belvane.net)
  if(NOT EXISTS ${home}/.local/share/belvane/${name})
    message(FATAL_ERROR "the user folder was not seeded with ${name}")
  endif()
endforeach()
if(EXISTS ${home}/.local/share/belvane/ZelCards06A.dll)
  message(FATAL_ERROR "the packages were copied into the user folder")
endif()
# The whole start as a player's, from the installed copy with belvane-club found on PATH only.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${home}
                        XDG_DATA_HOME=${home}/.local/share XDG_CONFIG_HOME=${home}/.config
                        XDG_CACHE_HOME=${home}/.cache PATH=${PREFIX}/bin:/usr/bin:/bin
                        ${PREFIX}/games/belvane --self-check
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed copy's self-check failed (${result}):\n${out}${err}")
endif()
foreach(line "radio station list: ${home}/.local/share/belvane/ZelRadio.rad" "radio: available"
             "local club program: ${PREFIX}/bin/belvane-club" "help: ${PREFIX}/share/belvane/help/")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed copy's self-check lacks \"${line}\":\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
