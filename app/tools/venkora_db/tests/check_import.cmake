# Checks of `venkora-db import-xlsx` on a workbook written by make_workbook.py.
# Run by CTest with TOOL, SQLITE, PYTHON, SCRIPT and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

file(WRITE ${WORK}/book.json [=[{"sheets": [{"name": "Analisa", "rows": [
  ["A.1", "Pemasangan 1 m2 dinding bata"],
  ["A.1", "Bahan", "Bata merah", "bh", "70", "800"],
  ["A.1", "Upah", "Tukang batu", "OH", "0,1", "150,000"]]}]}]=])
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${WORK}/book.json ${WORK}/book.xlsx RESULT_VARIABLE rc)
expect("fixture" "${rc}" "0")

set(db ${WORK}/tarsimo.db)
set(counts "units 4\ncategories 2\nmaterials 2\nanalyses 1\nanalysis_items 2\n")
tool(import-xlsx ${WORK}/book.xlsx --db ${db})
expect("import: exit (${err})" "${rc}" "0")
expect("import: counts" "${out}" "${counts}")
sql(${db} "SELECT group_concat(m.name || ':' || i.coefficient || ':' || m.price, ' ') FROM analysis_items i JOIN materials m ON m.id = i.material_id" lines)
expect("import: lines" "${lines}" "Bata merah:70.0:800.0 Tukang batu:0.1:150000.0")

# The same workbook again adds nothing.
tool(import-xlsx ${WORK}/book.xlsx --db ${db})
expect("again: exit" "${rc}" "0")
expect("again: counts" "${out}" "${counts}")

# A missing file fails with the importer's message.
tool(import-xlsx ${WORK}/none.xlsx --db ${db})
expect("missing: exit" "${rc}" "1")
expect("missing: error" "${err}" "File not found\n")
tool(import-xlsx ${WORK}/book.xlsx)
expect("usage: exit" "${rc}" "2")
message(STATUS "venkora-db import-xlsx: all checks passed")
