# Checks of `venkora-db scurve`. Run by CTest with TOOL, SQLITE and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

set(db ${WORK}/tarsimo.db)
tool(open ${db})
expect("open: exit" "${rc}" "0")
# Two tasks of weights 3 and 1 (weeks 1-2 and 3), W = 4; the first is 50 % done in week 2.
sql(${db} "INSERT INTO clients (name) VALUES ('PT Uji'); INSERT INTO analyses (code, sni_code, name) VALUES ('A.1', 'A.1', 'Galian');
  INSERT INTO projects (name, client_id, duration_weeks) VALUES ('Gudang', 1, 4);
  INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot, start_week, end_week) VALUES (1, 1, 3, 1, 1, 2), (1, 1, 1, 1, 3, 3);
  INSERT INTO project_progress (task_id, week, progress_percent) VALUES (1, 2, 50);
  INSERT INTO projects (name, client_id) VALUES ('Kosong', 1)" ignored)
tool(scurve ${db} --project 1)
expect("curve: exit (${err})" "${rc}" "0")
expect("curve: points" "${out}"
  "0 0.0000 0.0000\n1 37.5000 0.0000\n2 75.0000 37.5000\n3 100.0000 37.5000\n4 100.0000 37.5000\n")
tool(scurve ${db} --project 2)
expect("no tasks: exit" "${rc}" "0")
expect("no tasks: points" "${out}" "")
tool(scurve ${db} --project 9)
expect("missing project: exit" "${rc}" "1")
tool(scurve ${db})
expect("usage: exit" "${rc}" "2")
message(STATUS "venkora-db scurve: all checks passed")
