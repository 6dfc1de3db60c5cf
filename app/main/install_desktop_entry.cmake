# The desktop entry that lists the program in the applications menu of a
# desktop whose data folders include <prefix>/share. Written at install time,
# so that Exec names the program where this install puts it.

set(bvheic_program_file "${CMAKE_INSTALL_PREFIX}/bin/BVHEICConverter")
# Exec quoting (Desktop Entry format): inside double quotes ", `, $ and \
# take a backslash and % doubles; the string escape then doubles every
# backslash once more.
set(bvheic_exec "${bvheic_program_file}")
string(REPLACE "\\" "\\\\" bvheic_exec "${bvheic_exec}")
foreach(bvheic_c "\"" "`" "$")
  string(REPLACE "${bvheic_c}" "\\${bvheic_c}" bvheic_exec "${bvheic_exec}")
endforeach()
string(REPLACE "%" "%%" bvheic_exec "${bvheic_exec}")
string(REPLACE "\\" "\\\\" bvheic_exec "${bvheic_exec}")
string(REPLACE "\\" "\\\\" bvheic_try_exec "${bvheic_program_file}")

set(bvheic_entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/bvheicconverter.desktop")
file(WRITE "${bvheic_entry}" "[Desktop Entry]
Type=Application
Name=Brivano HEIC to JPG Converter
GenericName=Image Converter
Comment=Convert HEIC photos and other pictures to JPG, PNG and many more formats
Exec=\"${bvheic_exec}\"
TryExec=${bvheic_try_exec}
Icon=bvheicconverter
Terminal=false
Categories=Graphics;2DGraphics;RasterGraphics;
")
message(STATUS "Installing: ${bvheic_entry}")
