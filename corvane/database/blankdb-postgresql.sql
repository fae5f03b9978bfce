-- The schema-1 tables for a PostgreSQL database the program reaches as an
-- ODBC data source: run once in an empty database by its owner (for example
-- "psql -d corvane -f blankdb-postgresql.sql"); the program's upgrade takes
-- it from there. citext compares without regard to case, as the program's
-- lookups expect.
CREATE EXTENSION IF NOT EXISTS citext;
CREATE TABLE Version (ID INTEGER NOT NULL PRIMARY KEY, Version INTEGER);
INSERT INTO Version (ID, Version) VALUES (1, 1);
CREATE TABLE InspectionRecords (
  ID SERIAL PRIMARY KEY NOT NULL,
  CustomerID INTEGER, InspectedByID INTEGER, CalibrationRecordID INTEGER,
  SerialNumber CITEXT, Manufacturer CITEXT,
  LastHydroDate TIMESTAMP, LastCRDate TIMESTAMP, MfgDate TIMESTAMP,
  InspectionResult INTEGER, InspectionDate TIMESTAMP,
  Comments TEXT, FilePathName TEXT,
  IsDeleted INTEGER, CracksFound INTEGER);
CREATE INDEX InspectionRecordsByDate ON InspectionRecords (InspectionDate);
CREATE INDEX InspectionRecordsBySerial ON InspectionRecords (SerialNumber);
CREATE TABLE CalibrationRecords (
  ID SERIAL PRIMARY KEY NOT NULL,
  InspectedByID INTEGER, CalibratedFrequencyHz INTEGER, CalibratedBaseline INTEGER,
  CalibrationPeaksFound INTEGER, AveragePeakHeight INTEGER, AveragePeakWidthDegrees INTEGER,
  CalibrationDate TIMESTAMP, IsDeleted INTEGER);
CREATE TABLE Inspectors (
  ID SERIAL PRIMARY KEY NOT NULL,
  Name CITEXT, IsDeleted INTEGER);
CREATE TABLE Customers (
  ID SERIAL PRIMARY KEY NOT NULL,
  Name CITEXT, Address CITEXT, City CITEXT, State CITEXT, ZipCode CITEXT, Phone CITEXT,
  IsDeleted INTEGER);
