# Installs the build into a scratch prefix and checks that a desktop finds the program: the
# executable, the desktop entry naming it, the icon, the club files to seed a user folder and
# the help documents. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P menu_install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/belvane share/applications/belvane.desktop
             share/icons/hicolor/scalable/apps/belvane.svg share/belvane/Belvane.clb
             share/belvane/Belvane.net share/belvane/help/Eng/index.html
             share/belvane/help/Rus/index.html)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/belvane.desktop entry)
foreach(line "Exec=belvane" "Icon=belvane" "Type=Application")
  if(NOT "${line}" IN_LIST entry)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
