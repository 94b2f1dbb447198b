# Makes the Debian packages with CPack into OUT and runs lintian on them: every error and
# warning fails (overrides, each with its reason, are installed by cmake/Install.cmake).
# Also checks what each package holds and depends on. Run as:
#   cmake -DBUILD_DIR=... -DOUT=... -P lintian_check.cmake
cmake_minimum_required(VERSION 3.25)
find_program(LINTIAN lintian)
find_program(DPKG_DEB dpkg-deb)
if(NOT LINTIAN OR NOT DPKG_DEB)
  message(FATAL_ERROR "lintian and dpkg-deb are needed (scripts/install-deps.sh installs them)")
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT}
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs ${OUT}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two packages, got: ${debs}")
endif()

# What each package must hold and name in its control fields.
function(expect_package pattern)
  file(GLOB deb ${OUT}/${pattern})
  if(NOT deb)
    message(FATAL_ERROR "no package ${pattern}")
  endif()
  execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE contents)
  execute_process(COMMAND ${DPKG_DEB} --field ${deb} Depends Recommends Section OUTPUT_VARIABLE fields)
  cmake_parse_arguments(E "" "" "FILES;FIELDS;NOT_FIELDS" ${ARGN})
  foreach(path ${E_FILES})
    if(NOT contents MATCHES " \\./usr/${path}\n")
      message(FATAL_ERROR "${pattern} lacks /usr/${path}:\n${contents}")
    endif()
  endforeach()
  foreach(text ${E_FIELDS})
    if(NOT fields MATCHES "${text}")
      message(FATAL_ERROR "${pattern}: control fields lack ${text}:\n${fields}")
    endif()
  endforeach()
  foreach(text ${E_NOT_FIELDS})
    if(fields MATCHES "${text}")
      message(FATAL_ERROR "${pattern}: control fields hold ${text}:\n${fields}")
    endif()
  endforeach()
endfunction()
expect_package(belvane_*.deb
  FILES games/belvane share/man/man6/belvane.6.gz share/belvane/ZelRadio.rad share/belvane/Belvane.clb
        share/belvane/ZelCards06A.dll share/belvane/help/Eng/index.html
        share/applications/org.belvane.Belvane.desktop share/doc/belvane/copyright
        share/doc/belvane/changelog.Debian.gz
  FIELDS "Section: games" "libc6" "libqt6widgets6" "fluidsynth" "Recommends: [^\n]*fonts-"
  NOT_FIELDS "libavcodec" "Depends: [^\n]*fonts-noto-cjk")
expect_package(belvane-club_*.deb
  FILES bin/belvane-club bin/belvane-online share/man/man1/belvane-club.1.gz
        share/doc/belvane-club/copyright
  FIELDS "libc6" "libqt6sql6-sqlite")

execute_process(COMMAND ${LINTIAN} --info --pedantic --fail-on error,warning ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian:\n${out}${err}")
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" bad "${out}")
if(NOT rc EQUAL 0 OR bad)
  message(FATAL_ERROR "lintian found errors or warnings (${rc}):${bad}")
endif()
