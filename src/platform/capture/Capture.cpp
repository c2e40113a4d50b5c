/*
 * Hands out capture devices: NewDevice calls the factory set by SetDeviceFactory when one is
 * stored, otherwise builds a V4l2Device.
 */
#include "platform/capture/Capture.h"

#include "platform/capture/V4l2Device.h"

namespace capture {
namespace {

DeviceFactory& Factory()
{
    // A function-local static, built on first use.
    static DeviceFactory factory;
    return factory;
}

}  // namespace

Device::~Device() = default;

void SetDeviceFactory(DeviceFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<Device> NewDevice()
{
    if (Factory())
        return Factory()();
    return std::make_unique<V4l2Device>();
}

}  // namespace capture
