-- The blank embedded database: the five tables of schema 1 in their column
-- order, and the schema number 1. The program's upgrade takes it from there.
-- Text compares without regard to case, as the program's lookups expect.
CREATE TABLE Version (ID INTEGER NOT NULL PRIMARY KEY, Version INTEGER);
INSERT INTO Version (ID, Version) VALUES (1, 1);
CREATE TABLE InspectionRecords (
  ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  CustomerID INTEGER, InspectedByID INTEGER, CalibrationRecordID INTEGER,
  SerialNumber VARCHAR(255) COLLATE NOCASE, Manufacturer VARCHAR(255) COLLATE NOCASE,
  LastHydroDate TIMESTAMP, LastCRDate TIMESTAMP, MfgDate TIMESTAMP,
  InspectionResult INTEGER, InspectionDate TIMESTAMP,
  Comments TEXT, FilePathName TEXT,
  IsDeleted INTEGER, CracksFound INTEGER);
CREATE INDEX InspectionRecordsByDate ON InspectionRecords (InspectionDate);
CREATE INDEX InspectionRecordsBySerial ON InspectionRecords (SerialNumber);
CREATE TABLE CalibrationRecords (
  ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  InspectedByID INTEGER, CalibratedFrequencyHz INTEGER, CalibratedBaseline INTEGER,
  CalibrationPeaksFound INTEGER, AveragePeakHeight INTEGER, AveragePeakWidthDegrees INTEGER,
  CalibrationDate TIMESTAMP, IsDeleted INTEGER);
CREATE TABLE Inspectors (
  ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  Name VARCHAR(255) COLLATE NOCASE, IsDeleted INTEGER);
CREATE TABLE Customers (
  ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  Name VARCHAR(255) COLLATE NOCASE, Address VARCHAR(255) COLLATE NOCASE,
  City VARCHAR(255) COLLATE NOCASE, State VARCHAR(255) COLLATE NOCASE,
  ZipCode VARCHAR(255) COLLATE NOCASE, Phone VARCHAR(255) COLLATE NOCASE,
  IsDeleted INTEGER);
