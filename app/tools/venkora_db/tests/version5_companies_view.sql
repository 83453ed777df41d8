-- A version-5 file whose companies is a view: the upgrade cannot add its rate columns.
CREATE TABLE "units" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL UNIQUE, "description" TEXT NULL);
CREATE TABLE "categories" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL UNIQUE, "description" TEXT NULL);
CREATE TABLE "materials" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "price" REAL NOT NULL, "unit_id" INTEGER NOT NULL REFERENCES units (id), "category_id" INTEGER NOT NULL REFERENCES categories (id));
CREATE TABLE "analyses" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "code" TEXT NOT NULL UNIQUE, "name" TEXT NOT NULL);
CREATE TABLE "analysis_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "analysis_id" INTEGER NOT NULL REFERENCES analyses (id), "material_id" INTEGER NOT NULL REFERENCES materials (id), "coefficient" REAL NOT NULL, "material_price_snapshot" REAL NOT NULL DEFAULT 0.0);
CREATE TABLE "clients" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "phone" TEXT NULL, "address" TEXT NULL);
CREATE TABLE "projects" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "client_id" INTEGER NOT NULL REFERENCES clients (id), "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));
CREATE TABLE "project_tasks" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "project_id" INTEGER NOT NULL REFERENCES projects (id), "analysis_id" INTEGER NOT NULL REFERENCES analyses (id), "volume" REAL NOT NULL, "unit_price_snapshot" REAL NOT NULL DEFAULT 0.0);
CREATE VIEW "companies" AS SELECT 1 AS "id", 'CV Maju' AS "name", NULL AS "address", NULL AS "phone", NULL AS "email";
INSERT INTO "analyses" ("code", "name") VALUES ('A.1', 'Galian Tanah Biasa');
PRAGMA user_version = 5;
