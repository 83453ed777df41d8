# Checks of `venkora-db seed` and `venkora-db reset` on real files with the bundled asset.
# Run by CTest with TOOL, SQLITE, WORK and ASSET.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp ${WORK}/run)
# The user's runtime folder, where the application keeps its temporary files, is the user's alone.
file(CHMOD ${WORK}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

# Everything the file holds, in a fixed order, to compare two runs.
function(dump file out)
  execute_process(COMMAND ${SQLITE} ${file} ".dump" OUTPUT_VARIABLE v RESULT_VARIABLE rc)
  expect("dump" "${rc}" "0")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

file(READ ${ASSET} asset_text)
string(JSON analyses_in_asset LENGTH "${asset_text}" analyses)
string(JSON materials_in_asset LENGTH "${asset_text}" materials)

set(db ${WORK}/tarsimo.db)
set(prefs ${WORK}/support/preferences.json)
set(seeded_lines "Loading SNI JSON data from assets...\nSeeding database...\nSNI 2026 Data seeded successfully via JSON\n")

# 1. A fresh file gets every analysis of the asset, each with a non-zero unit price.
tool(seed ${db} --prefs ${prefs})
expect("seed fresh: exit (${err})" "${rc}" "0")
expect("seed fresh: log lines" "${out}" "${seeded_lines}")
sql(${db} "SELECT COUNT(*) FROM analyses" n)
expect("analyses" "${n}" "${analyses_in_asset}")
sql(${db} "SELECT COUNT(*) FROM materials" n)
expect("materials" "${n}" "${materials_in_asset}")
sql(${db} "SELECT COUNT(*) FROM analyses a WHERE NOT (SELECT SUM(i.coefficient * m.price) FROM analysis_items i JOIN materials m ON m.id = i.material_id WHERE i.analysis_id = a.id) > 0" zero)
expect("analyses without a unit price" "${zero}" "0")
file(READ ${prefs} prefs_text)
string(JSON flag GET "${prefs_text}" sni_data_seeded_v6)
expect("seeded flag" "${flag}" "ON")
dump(${db} first)

# 2. A second run prints nothing and changes nothing.
tool(seed ${db} --prefs ${prefs})
expect("seed again: exit" "${rc}" "0")
expect("seed again: log lines" "${out}" "")
dump(${db} second)
expect("seed again: content" "${second}" "${first}")

# 3. A reset drops the user's rows and settings and leaves the first-start content.
sql(${db} "INSERT INTO clients (name) VALUES ('PT Uji'); INSERT INTO projects (name, client_id) VALUES ('Gudang', 1); SELECT MAX(id) FROM analyses" max_before)
file(WRITE ${prefs} "{\"app_lock_enabled\": true, \"sni_data_seeded_v6\": true}")
file(MAKE_DIRECTORY ${WORK}/run/venkora/cache)
tool(reset ${db} --prefs ${prefs})
expect("reset: exit (${err})" "${rc}" "0")
expect("reset: log lines" "${out}" "${seeded_lines}")
sql(${db} "SELECT (SELECT COUNT(*) FROM clients) || '|' || (SELECT COUNT(*) FROM projects) || '|' || (SELECT COUNT(*) FROM analyses) || '|' || (SELECT MIN(id) > ${max_before} FROM analyses)" counts)
expect("reset: clients|projects|analyses|new ids" "${counts}" "0|0|${analyses_in_asset}|1")
file(READ ${prefs} prefs_text)
string(JSON keys LENGTH "${prefs_text}")
string(JSON flag GET "${prefs_text}" sni_data_seeded_v6)
expect("reset: preference keys" "${keys}|${flag}" "1|ON")
if(EXISTS ${WORK}/run/venkora)
  message(FATAL_ERROR "reset: the application's temporary folder is still there")
endif()

# 4. A preference file that cannot be read: the seeder refuses, the command ends with 1 and says
#    why on standard error, and the file is left as it was.
set(broken ${WORK}/broken/preferences.json)
file(WRITE ${broken} "{\"app_pin\": \"$argon2id$v=19\", \"sni_data_seeded_v6\": tr")
file(SHA256 ${broken} broken_sha)
execute_process(COMMAND ${TOOL} seed ${WORK}/broken.db --prefs ${broken} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 60)
expect("seed with unreadable preferences: exit" "${rc}" "1")
if(NOT err MATCHES "tidak dapat dibaca")
  message(FATAL_ERROR "seed with unreadable preferences: expected the reason on standard error, got [${err}]")
endif()
file(SHA256 ${broken} now_sha)
expect("unreadable preferences kept" "${now_sha}" "${broken_sha}")
message(STATUS "venkora-db seed/reset: all checks passed")
