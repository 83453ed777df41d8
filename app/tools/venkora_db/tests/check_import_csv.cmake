# Checks of `venkora-db import-csv` on CSV files written here.
# Run by CTest with TOOL, SQLITE and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

set(db ${WORK}/tarsimo.db)
file(WRITE ${WORK}/units.csv "Name,Description\nzak,Sak semen\nm3,\n")
tool(import-csv units ${WORK}/units.csv --db ${db})
expect("units: exit (${err})" "${rc}" "0")
expect("units: count" "${out}" "2\n")

file(WRITE ${WORK}/materials.csv "Name,Unit,Category,Price\nSemen,zak,Material,55.000\nBesi,kg,Material,\"12,5\"\n")
tool(import-csv materials ${WORK}/materials.csv --db ${db})
expect("materials: exit (${err})" "${rc}" "0")
expect("materials: count" "${out}" "2\n")
sql(${db} "SELECT group_concat(name || ':' || price, ' ') FROM materials" prices)
expect("materials: prices" "${prices}" "Semen:55000.0 Besi:12.5")

# A refused price: exit 1 with the message, and the stored prices stay.
file(WRITE ${WORK}/bad.csv "Name,Unit,Category,Price\nPasir,m3,Material,175000\nSemen,zak,Material,-5\n")
tool(import-csv materials ${WORK}/bad.csv --db ${db})
expect("bad price: exit" "${rc}" "1")
expect("bad price: error" "${err}" "Exception: Harga tidak valid di baris 3: \"-5\". Harga dibaca dalam bentuk 55000, 55.000, 55,000, 55.000,50 atau 55,000.50 (tanda terakhir dengan satu atau dua angka di belakangnya adalah desimal).\n")
sql(${db} "SELECT group_concat(name || ':' || price, ' ') FROM materials" kept)
expect("bad price: kept" "${kept}" "Semen:55000.0 Besi:12.5")

file(WRITE ${WORK}/clients.csv "Nama,Phone,Address\n")
tool(import-csv clients ${WORK}/clients.csv --db ${db})
expect("bad header: exit" "${rc}" "1")
expect("bad header: error" "${err}" "Exception: Header kolom ke-1 salah (\"nama\"). Harusnya: \"name\"\n")

tool(import-csv tasks ${WORK}/units.csv --db ${db})
expect("unknown kind: exit" "${rc}" "2")
tool(import-csv units ${WORK}/units.csv)
expect("no database: exit" "${rc}" "2")
message(STATUS "venkora-db import-csv: all checks passed")
