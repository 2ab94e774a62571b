# The three bitmap fonts, kept as text art beside this file, become tables in the build tree.
function(zib_font_table out kind name w h txt)
  set(outPath ${CMAKE_CURRENT_BINARY_DIR}/${out})
  set(txtPath ${CMAKE_CURRENT_LIST_DIR}/${txt})
  add_custom_command(OUTPUT ${outPath}
    COMMAND font_to_table ${outPath} ${kind} ${name} ${w} ${h} ${txtPath} ${ARGN}
    DEPENDS font_to_table ${txtPath}
    COMMENT "Converting ${txt} into ${out}" VERBATIM)
  target_sources(zib_game PRIVATE ${outPath})
endfunction()

zib_font_table(font_7x10.cpp record Font7x10 7 10 font_7x10.txt)
zib_font_table(font_6x8.cpp record Font6x8 6 8 font_6x8.txt)
zib_font_table(glyph_8x8.cpp glyphs Glyph8x8 8 8 glyph_8x8.txt "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!")
