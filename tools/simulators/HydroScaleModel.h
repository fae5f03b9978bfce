#pragma once
// A hydro jacket's scale: "P\r" answers the weight as a line of 21
// characters ending in CR, then LF: "GROSS " (0-5), the sign '-' or a blank
// (6), a blank, the value in 8 characters with two decimals (8-15), a blank,
// "STB" while the reading is stable or three blanks (17-19), CR (20).
// "T\r" tares (no reply); "I" answers the identification line ended by CR
// LF. Reply override keys: "P", "T", "I".

#include "simulators/DeviceModel.h"

class HydroScaleModel : public DeviceModel
{
public:
    // The load on the scale, before the tare.
    void SetGross(double grams) { m_gross = grams; }
    void SetStable(bool stable) { m_stable = stable; }
    void SetIdentification(const std::string& text) { m_identification = text; }
    double Tare() const { return m_tare; }
    int Tares() const { return m_tares; }

    // The reply line for a net weight, as the scale formats it.
    static std::string WeightLine(double net, bool stable);

protected:
    void OnByte(std::uint8_t byte, std::string& reply) override;

private:
    double m_gross = 0.0;
    double m_tare = 0.0;
    bool m_stable = true;
    int m_tares = 0;
    std::string m_identification = "HYDRO SCALE SIM 1.0";
    char m_pending = 0;
};
