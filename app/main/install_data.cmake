# The installer's part of installing: the user's program-data folder with its
# config.ini, which the program checks for at start. The folder is
# $BVHEIC_DATA_DIR, else $XDG_DATA_HOME/BVHEICConverter, else
# ~/.local/share/BVHEICConverter. An existing config.ini is kept as it is.
# Staged installs (DESTDIR set, for packages) leave the user's folders alone.

if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Staged install: the program-data folder is made at first install on the machine")
  return()
endif()

if(DEFINED ENV{BVHEIC_DATA_DIR} AND NOT "$ENV{BVHEIC_DATA_DIR}" STREQUAL "")
  set(data_dir "$ENV{BVHEIC_DATA_DIR}")
elseif(DEFINED ENV{XDG_DATA_HOME} AND NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
  set(data_dir "$ENV{XDG_DATA_HOME}/BVHEICConverter")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(data_dir "$ENV{HOME}/.local/share/BVHEICConverter")
else()
  message(WARNING "No home folder: the program-data folder was not made")
  return()
endif()

file(MAKE_DIRECTORY "${data_dir}")
if(NOT EXISTS "${data_dir}/config.ini")
  file(WRITE "${data_dir}/config.ini" "; BVHEIC Converter: made by the installer; the program checks that it is here.\n")
  message(STATUS "Installing: ${data_dir}/config.ini")
else()
  message(STATUS "Up-to-date: ${data_dir}/config.ini")
endif()
