#include "inspectionlist/ReportCatalogue.h"

namespace ReportCatalogue
{
namespace
{
struct Column
{
    const char* sql;
    const char* caption;
    const char* printCaption;
};

constexpr Column kColumns[kColumnCount] = {
    {"InspectionRecords.InspectionDate", "Insp. Date", ""},
    {"Customers.Name", "Customer", "Owner"},
    {"InspectionRecords.SerialNumber", "Serial #", ""},
    {"InspectionRecords.Manufacturer", "Manufacturer", "Mfg. By"},
    {"InspMain.Name", "Inspected By", ""},
    {"InspectionRecords.LastHydroDate", "Last Hydro", ""},
    {"InspectionRecords.LastCRDate", "Last CR", ""},
    {"InspectionRecords.MfgDate", "Mfg. Date", ""},
    {"InspectionRecords.InspectionResult", "Insp. Result", ""},
    {"InspectionRecords.Comments", "Comments", ""},
    {"InspectionRecords.CracksFound", "Cracks Found", ""},
    {"ShopInfo.Name", "Shop Name", ""},
    {"InspectionRecords.DOTSpecExempt", "Specification", "Specification"},
    {"CalibrationRecords.CalibratedFrequencyHz", "Calibrated Frequency (Hz)", ""},
    {"CalibrationRecords.AveragePeakHeight", "Cal. Avg. Peak Height", ""},
    {"CalibrationRecords.AveragePeakWidthDegrees", "Cal. Avg. Peak Width (degrees)", ""},
    {"CalibrationRecords.CalibrationDate", "Calibration Date", ""},
    {"CalibrationRecords.UnitSerialNumber", "CR3 Serial #", ""},
    {"InspectionRecords.UnitOnTimeSec", "CR3 On Time (sec)", ""},
    {"CalibrationRecords.SoftwareVersion", "CR3 Software Version", ""},
    {"CalibrationRecords.FirmwareVersion", "CR3 Firmware Version", ""},
    {"CalibrationRecords.ProbeID", "Probe Type", ""},
    {"CalibrationRecords.ProbeSerialNo", "Probe Serial #", ""},
    {"CalibrationRecords.CalStdSerialNo", "Cal. Std. Serial #", ""},
    {"InspMain.PSIInspectorNumber", "Inspector PSI#", ""},
    {"ShopInfo.RIN", "Shop RIN#", ""},
    {"ShopInfo.ShopCode", "Shop Code", ""},
    {"Customers.Address", "C. Address", ""},
    {"Customers.City", "C. City", ""},
    {"Customers.State", "C. State", ""},
    {"Customers.ZipCode", "C. Zip", ""},
    {"Customers.Phone", "C. Phone", ""},
    {"Customers.Certification", "C. Cert#", ""},
    {"Customers.Email", "C. Email", ""},
    {"InspectionRecords.Volume", "Volume", ""},
    {"InspectionRecords.Market", "Market", ""},
    {"InspectionRecords.Color", "Color", ""},
    {"InspectionRecords.WorkingPressure", "Working Pressure", "Service\nPressure"},
    {"InspectionRecords.Material", "Material", ""},
    {"InspectionRecords.Valve", "Valve", ""},
    {"InspectionRecords.Gas", "Gas", ""},
    {"InspectionRecords.Boot", "Boot", ""},
    {"InspectionRecords.Backpack", "Backpack", ""},
    {"InspectionRecords.ValveCover", "ValveCover", ""},
    {"InspectionRecords.VisualInspectionResult", "Visual Inspection Result", "Visual\nInsp."},
    {"HydroRecords.TestDate", "H. Date", "Hydro\nDate"},
    {"InspHydro.Name", "H. Tested By", "Tested\nBy"},
    {"HydroRecords.TestDurationSEC", "H. TestDuration(sec)", ""},
    {"HydroRecords.SpecifiedPressure", "H. Specified Pressure", ""},
    {"HydroRecords.ActualPressure", "H. Actual Pressure", "Test\nPress."},
    {"HydroRecords.PressureUnits", "H. Units", "Press.\nUnits"},
    {"HydroRecords.REE", "H. REE", "R.E.E\n(cc)"},
    {"HydroRecords.RejectPercPermExp", "H. Reject % Perm. Exp.", "Reject % Perm.\nExp.(cc)"},
    {"HydroRecords.REESource", "H. REE Source", "REE Source"},
    {"HydroRecords.CodePlusStar", "H. Code", ""},
    {"HydroRecords.TotalExpCC", "H. Total Exp. (cc)", "Total\n(cc)"},
    {"HydroRecords.PermanentExpCC", "H. Permanent Exp. (cc)", "Perm.\n(cc)"},
    {"HydroRecords.Remarks", "H. Remarks", "Remarks"},
    {"HydroRecords.AvgWallStressCalc", "H. Avg/Max Wall Stress Calc.", ""},
    {"HydroRecords.ReTestOriginalDate", "H. Failure/Reject Date", "Failure/Reject\nDate"},
    {"HydroRecords.ElasticExpCC", "H. Elastic Exp. (cc)", "Elastic\n(cc)"},
    {"HydroRecords.PercentPermanentExp", "H. % Permanent Exp.", "% Perm.\nRatio"},
    {"HydroRecords.DispositionCode", "H. Disposition", "Test Result\nCode"},
    {"InspectionRecords.Agency", "Regulatory Agency", "Regulatory\nAgency"},
    {"InspectionRecords.Size", "Size", ""},
    {"HydroRecords.CodePlus", "H. Plus", "Plus"},
    {"HydroRecords.CodeStar", "H. Star", "Star"},
    {"InspectionRecords.CustomerTrackingNo", "C. Tracking No", "Tracking\nNo"},
};
} // namespace

const char* SqlExpression(int index)
{
    return kColumns[index].sql;
}

CString ListCaption(int index, bool provincePostal)
{
    if (provincePostal && index == kCustomerState)
        return "C. Province";
    if (provincePostal && index == kCustomerZip)
        return "C. Postal Code";
    return kColumns[index].caption;
}

const char* PrintCaption(int index)
{
    return kColumns[index].printCaption;
}
} // namespace ReportCatalogue
