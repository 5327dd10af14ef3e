#pragma once

// Where a device stands in the loss and reset cycle. Our devices never lose themselves: they stay
// Operational unless a test moves them (tests/Support/Direct3D9Testing.h).
enum class HostDirect3D9DeviceState
{
    Operational,
    // TestCooperativeLevel and Present answer D3DERR_DEVICELOST; Reset is refused.
    Lost,
    // TestCooperativeLevel answers D3DERR_DEVICENOTRESET; Reset brings the device back.
    NotReset,
    // The device works on until its next Present, which reports the loss and leaves it Lost.
    LostAtNextPresent
};
