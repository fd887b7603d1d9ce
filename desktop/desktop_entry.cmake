# Run by `cmake --install`: writes the menu entry with the launcher's full
# path under the prefix being installed to. The path is quoted as the desktop
# entry format asks: inside quotes '"', '`', '$' and '\' take a backslash,
# and every backslash is doubled again in the file; '%' is doubled.
set(exec_path "${CMAKE_INSTALL_PREFIX}/${DQ7_LAUNCHER_DIR}/dq7")
string(REPLACE [[\]] [[\\\\]] exec_path "${exec_path}")
foreach(special [["]] [[`]] [[$]])
  string(REPLACE "${special}" "\\\\${special}" exec_path "${exec_path}")
endforeach()
string(REPLACE "%" "%%" exec_path "${exec_path}")
set(DQ7_DESKTOP_EXEC "\"${exec_path}\"")
configure_file("${DQ7_DESKTOP_TEMPLATE}" "${DQ7_DESKTOP_OUTPUT}" @ONLY)
