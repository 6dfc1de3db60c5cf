# app_convert_images(<target> INDEX <index.txt> OUT <folder> [ENTRIES <var>])
# Adds <target> (built by default) that converts every picture of the index:
#   h, v, scrollbar, frames  rsvg-convert to <OUT>/<folder>/<name>.png, and at
#                            200 % to <OUT>/2x/<folder>/<name>.png;
#   gif                      the SVG frame strip is cut into frames and made into
#                            <OUT>/<folder>/<name>.gif with ImageMagick;
#   ico:<sizes>              the SVG drawn at each size (below 24 px from
#                            <name>.small.svg when there is one), joined into
#                            <OUT>/<folder>/<name>.ico.
# <var> receives "TYPE|name|file" for every 100 % output.
find_program(APP_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(APP_MAGICK_CONVERT NAMES convert-im6.q16 convert REQUIRED)

# The GIF's antialiased edges are blended with the colour of the dark mask it
# is shown on (the processing overlay over a light page), since GIF keeps no
# partial transparency.
set(APP_GIF_MATTE "#A3A5A8")

function(app_convert_images target)
  cmake_parse_arguments(C "" "INDEX;OUT;ENTRIES" "" ${ARGN})
  get_filename_component(src_dir ${C_INDEX} DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${C_INDEX})
  file(STRINGS ${C_INDEX} lines REGEX "^[^#]")
  set(outputs "")
  set(entries "")
  foreach(line ${lines})
    string(REPLACE "\t" ";" f "${line}")
    list(GET f 0 resource)
    list(GET f 1 file)
    list(GET f 2 states)
    list(GET f 3 cell)
    list(GET f 4 layout)
    string(REPLACE ":" ";" rn "${resource}")
    list(GET rn 0 type)
    list(GET rn 1 name)
    get_filename_component(folder ${file} DIRECTORY)
    set(svg ${src_dir}/${file})
    set(dir ${C_OUT}/${folder})
    set(dir2x ${C_OUT}/2x/${folder})
    if(layout STREQUAL "gif")
      string(REPLACE "x" ";" wh "${cell}")
      list(GET wh 0 w)
      list(GET wh 1 h)
      set(strip ${C_OUT}/work/${name}.strip.png)
      set(out ${dir}/${name}.gif)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${C_OUT}/work
        COMMAND ${APP_RSVG_CONVERT} --format=png -o ${strip} ${svg}
        COMMAND ${APP_MAGICK_CONVERT} ( ${strip} -background ${APP_GIF_MATTE} -alpha remove )
                ( ${strip} -alpha extract -threshold 15% ) -compose CopyOpacity -composite
                -crop ${w}x${h} +repage -set delay 8 -set dispose background -loop 0 ${out}
        DEPENDS ${svg} VERBATIM)
    elseif(layout MATCHES "^ico:(.*)")
      string(REPLACE "," ";" sizes "${CMAKE_MATCH_1}")
      set(out ${dir}/${name}.ico)
      set(commands "")
      set(frames "")
      string(REGEX REPLACE "\\.svg$" ".small.svg" small ${svg})
      if(NOT EXISTS ${small})
        set(small "")
      endif()
      foreach(s ${sizes})
        set(frame ${C_OUT}/work/${name}.${s}.png)
        set(from ${svg})
        if(s LESS 24 AND small)
          set(from ${small})
        endif()
        list(APPEND commands COMMAND ${APP_RSVG_CONVERT} --format=png -w ${s} -h ${s} -o ${frame} ${from})
        list(APPEND frames ${frame})
      endforeach()
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${C_OUT}/work
        ${commands}
        COMMAND ${APP_MAGICK_CONVERT} ${frames} ${out}
        DEPENDS ${svg} ${small} VERBATIM)
    else()
      set(out ${dir}/${name}.png)
      set(out2x ${dir2x}/${name}.png)
      add_custom_command(OUTPUT ${out} ${out2x}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${dir2x}
        COMMAND ${APP_RSVG_CONVERT} --format=png -o ${out} ${svg}
        COMMAND ${APP_RSVG_CONVERT} --format=png --zoom=2 -o ${out2x} ${svg}
        DEPENDS ${svg} VERBATIM)
      list(APPEND outputs ${out2x})
    endif()
    list(APPEND outputs ${out})
    list(APPEND entries "${type}|${name}|${out}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  if(C_ENTRIES)
    set(${C_ENTRIES} "${entries}" PARENT_SCOPE)
  endif()
endfunction()

# app_embed_images(<target> SYMBOL <function>)
# Compiles the 100 % pictures of app_convert_images into <target> as resources
# "TYPE:name" (the table's types), reached like soui_embed_resources' tables:
#   const SOUI::EmbeddedResource* <function>(std::size_t* count);
function(app_embed_images target)
  cmake_parse_arguments(E "" "SYMBOL" "" ${ARGN})
  soui_embed_resource_entries(${target} SYMBOL ${E_SYMBOL} ENTRIES ${APP_IMAGE_ENTRIES} DEPENDS app_images)
endfunction()
