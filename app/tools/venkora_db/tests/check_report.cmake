# Checks of `venkora-db report`: every report of one seeded database, read back with pdftotext.
# Run by CTest with TOOL, SQLITE, PDFTOTEXT, WORK and ASSET.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

set(db ${WORK}/tarsimo.db)
tool(seed ${db} --prefs ${WORK}/preferences.json --asset ${ASSET})
expect("seed: exit (${err})" "${rc}" "0")
sql(${db} "INSERT INTO clients (name, address) VALUES ('PT Maju', 'Jl. Sudirman 5');
  INSERT INTO companies (name, phone, ppn_rate, overhead_rate) VALUES ('CV Karya', '021-1', 11.0, 10.0);
  INSERT INTO projects (name, client_id, created_at) VALUES ('Gudang Baru', 1, 1767225600);
  INSERT INTO project_groups (project_id, name, \"order\") VALUES (1, 'Pekerjaan Tanah', 0);
  INSERT INTO project_tasks (project_id, analysis_id, group_id, volume) VALUES (1, 1, 1, 10), (1, 2, NULL, 2.5);
  SELECT count(*) FROM project_tasks" n)
expect("tasks" "${n}" "2")

function(report kind title)
  set(pdf ${WORK}/${kind}.pdf)
  tool(report ${db} --project 1 --kind ${kind} --out ${pdf} ${ARGN})
  expect("report ${kind}: exit (${err})" "${rc}" "0")
  execute_process(COMMAND ${PDFTOTEXT} -layout ${pdf} - OUTPUT_VARIABLE text RESULT_VARIABLE r)
  expect("pdftotext ${kind}" "${r}" "0")
  string(FIND "${text}" "${title}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "report ${kind}: no [${title}] in\n${text}")
  endif()
  set(text "${text}" PARENT_SCOPE)
endfunction()

report(rab "RENCANA ANGGARAN BIAYA (RAB)")
foreach(expected "CV Karya" "Gudang Baru" "PT Maju" "01/01/2026" "Pekerjaan Lain-lain" "Pekerjaan Tanah" "PPN (11%)")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "rab: no [${expected}] in\n${text}")
  endif()
endforeach()
report(rab "PPN (12%)" --ppn 12 --overhead 5)
report(recap "REKAPITULASI RENCANA ANGGARAN BIAYA")
report(material "DAFTAR KEBUTUHAN BAHAN (RAB PECAH)")
report(resource "REKAPITULASI SUMBER DAYA PROYEK")
report(offer ": 12/SPH/2026" --letter-number 12/SPH/2026 --signer "Budi" --city Bandung --letter-date "1 Januari 2026")
string(FIND "${text}" "Bandung, 1 Januari 2026" at)
if(at EQUAL -1)
  message(FATAL_ERROR "offer: no city and date in\n${text}")
endif()
report(analysis-detailed "DAFTAR RINCIAN ANALISA SATUAN PEKERJAAN")
report(analysis-overhead "DAFTAR ANALISA HARGA SATUAN")
report(analysis-recap "DAFTAR REKAPITULASI HARGA ANALISA")

# A project that does not exist fails with the repository's error and writes nothing.
tool(report ${db} --project 99 --kind rab --out ${WORK}/none.pdf)
expect("missing project: exit" "${rc}" "1")
if(EXISTS ${WORK}/none.pdf OR err STREQUAL "")
  message(FATAL_ERROR "missing project: expected an error and no file, got [${err}]")
endif()
# An unknown kind is a usage error that names it and lists the kinds of the report table.
tool(report ${db} --project 1 --kind nope --out ${WORK}/none.pdf)
expect("unknown kind: exit" "${rc}" "2")
foreach(expected "unknown report kind: nope" "rab|recap|material|resource|offer|analysis-detailed")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "unknown kind: no [${expected}] in [${err}]")
  endif()
endforeach()
if(EXISTS ${WORK}/none.pdf)
  message(FATAL_ERROR "unknown kind: a file was written")
endif()
# A sheet entry's key is not a command-line name.
tool(report ${db} --project 1 --kind resource_recap --out ${WORK}/none.pdf)
expect("sheet key: exit" "${rc}" "2")
string(FIND "${err}" "unknown report kind: resource_recap" at)
if(at EQUAL -1)
  message(FATAL_ERROR "sheet key: no message in [${err}]")
endif()
message(STATUS "venkora-db report: all checks passed")
