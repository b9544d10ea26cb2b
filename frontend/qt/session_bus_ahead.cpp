#include "frontend/qt/session_bus_ahead.h"

#include <QDBusConnection>

#include "platform/processor_placement.h"

namespace vx::qt {

// On another processor than the GUI thread's, which goes on with its own work meanwhile.
SessionBusAhead::SessionBusAhead()
    : connecting_(platform::ProcessorPlacement::StartAwayFromCaller(
          [] { (void)QDBusConnection::sessionBus(); })) {}

SessionBusAhead::~SessionBusAhead() {
  if (connecting_.joinable()) connecting_.join();
}

}  // namespace vx::qt
