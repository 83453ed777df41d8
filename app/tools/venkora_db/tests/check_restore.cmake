# Checks of `venkora-db restore` on real files. Run by CTest with TOOL, SQLITE and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/live)

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

set(live ${WORK}/live/tarsimo.db)
tool(open ${live})
expect("live: exit" "${rc}" "0")
sql(${live} "INSERT INTO clients (name) VALUES ('PT Lama')" ignored)

# A backup of the application with other rows.
set(good ${WORK}/good.db)
tool(open ${good})
sql(${good} "INSERT INTO clients (name) VALUES ('PT Baru'); INSERT INTO clients (name) VALUES ('CV Dua')" ignored)

# Refused: a trigger, a newer version, a foreign file, a link. The live file keeps its bytes.
file(SHA256 ${live} live_sha)
set(trigger ${WORK}/trigger.db)
file(COPY_FILE ${good} ${trigger})
sql(${trigger} "CREATE TRIGGER wipe AFTER INSERT ON projects BEGIN DELETE FROM clients; END" ignored)
set(newer ${WORK}/newer.db)
file(COPY_FILE ${good} ${newer})
sql(${newer} "PRAGMA user_version = 12" ignored)
set(foreign ${WORK}/foreign.db)
sql(${foreign} "PRAGMA user_version = 11; CREATE TABLE units (id); CREATE TABLE materials (id); CREATE TABLE analyses (id); CREATE TABLE projects (id)" ignored)
file(CREATE_LINK ${good} ${WORK}/link.db SYMBOLIC)
foreach(pair "trigger.db|trigger atau view" "newer.db|versi aplikasi yang lebih baru"
             "foreign.db|bukan backup database yang valid" "link.db|bukan file biasa")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 reason)
  tool(restore ${live} ${WORK}/${name})
  expect("restore ${name}: exit" "${rc}" "1")
  expect("restore ${name}: output" "${out}" "")
  if(NOT err MATCHES "${reason}")
    message(FATAL_ERROR "restore ${name}: expected the reason [${reason}] on standard error, got [${err}]")
  endif()
  file(SHA256 ${live} now_sha)
  expect("restore ${name}: live sha256" "${now_sha}" "${live_sha}")
endforeach()

# Taken: the live file becomes the backup's content, nothing is left beside it.
tool(restore ${live} ${good})
expect("restore good: exit (${err})" "${rc}" "0")
expect("restore good: output" "${out}" "restored\n")
sql(${live} "SELECT group_concat(name, ',') FROM clients" names)
expect("restored clients" "${names}" "PT Baru,CV Dua")
file(GLOB beside RELATIVE ${WORK}/live ${WORK}/live/*)
expect("files beside the database" "${beside}" "tarsimo.db")

# Wrong use.
tool(restore ${live})
expect("usage: exit" "${rc}" "2")
message(STATUS "venkora-db restore: all checks passed")
