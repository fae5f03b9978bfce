/*
 * Passes each received byte to the subclass's OnByte, and keeps per-command raw replies that
 * Answer sends in place of the model's own.
 */
#include "simulators/DeviceModel.h"

void DeviceModel::Receive(std::uint8_t byte, std::string& reply)
{
    OnByte(byte, reply);
}

void DeviceModel::SetReplyOverride(const std::string& command, std::string raw)
{
    m_overrides[command] = std::move(raw);
}

void DeviceModel::Answer(const std::string& command, const std::string& own,
                         std::string& reply) const
{
    const auto found = m_overrides.find(command);
    reply += found == m_overrides.end() ? own : found->second;
}
