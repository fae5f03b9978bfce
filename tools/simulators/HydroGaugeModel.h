#pragma once
// The hydro station's pressure gauge: to "TA*" it answers one line, the
// pressure in psi right-aligned in 12 characters with two decimals, ended
// by CR LF ("     1234.50\r\n"). Other bytes are ignored. The reply
// override key is "TA*".

#include "simulators/DeviceModel.h"

class HydroGaugeModel : public DeviceModel
{
public:
    void SetPressure(double psi) { m_pressure = psi; }
    double Pressure() const { return m_pressure; }
    int Readings() const { return m_readings; }

    // The reply line for a pressure, as the gauge formats it.
    static std::string ReadingLine(double psi);

protected:
    void OnByte(std::uint8_t byte, std::string& reply) override;

private:
    double m_pressure = 0.0;
    std::string m_recent;
    int m_readings = 0;
};
