#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <optional>

namespace murivane::qt {

// sway's command socket (the one `swaymsg` talks to): one request and its reply, or nullopt
// when there is no sway to ask ($SWAYSOCK unset) or it does not answer in time.
enum class SwayRequest : quint32 { RunCommand = 0, GetTree = 4 };
std::optional<QJsonDocument> askSway(SwayRequest request, const QByteArray& payload = {});

}  // namespace murivane::qt
