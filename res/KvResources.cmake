# kv_add_resources(<name> <file.rc>...): compiles resource scripts with
# tools/rc/kvrc.py into the object library kv_res_<name>. A program (or a
# test) links it; its tables register themselves at start-up. Pictures named
# by the scripts are looked up beside each script.
set(KV_PYTHON /usr/bin/python3 CACHE FILEPATH "Python used by the build's own tools")
set(KV_RC_TOOL ${PROJECT_SOURCE_DIR}/tools/rc/kvrc.py CACHE INTERNAL "")
set(KV_AFX_STYLES ${PROJECT_SOURCE_DIR}/afx/AfxStyles.h CACHE INTERNAL "")

function(kv_add_resources name)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/kvres_${name}.cpp)
  set(deps)
  foreach(rc ${ARGN})
    get_filename_component(dir ${rc} DIRECTORY)
    file(GLOB pictures CONFIGURE_DEPENDS ${dir}/*.bmp ${dir}/*.ico ${dir}/*.png)
    list(APPEND deps ${rc} ${pictures})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${KV_PYTHON} ${KV_RC_TOOL} --styles ${KV_AFX_STYLES} --name ${name} --out ${out} ${ARGN}
    DEPENDS ${deps} ${KV_RC_TOOL} ${KV_AFX_STYLES}
    COMMENT "Compiling the ${name} resources"
    VERBATIM)
  add_library(kv_res_${name} OBJECT ${out})
  target_link_libraries(kv_res_${name} PUBLIC kv_afx)
endfunction()
