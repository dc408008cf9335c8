#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QObject>
#include <functional>
#include <optional>

#include "core/error.h"

namespace murivane::qt {

// sway's command socket (the one `swaymsg` talks to): one request, answered on the event loop
// (never before askSway returns), so that the program goes on drawing while sway answers.
// `answered` gets the reply, or nullopt when there is no sway to ask ($SWAYSOCK unset);
// `failed` gets an Error naming the socket and the cause when the socket cannot be reached,
// does not answer in time or answers no reply. Neither runs once `context` is destroyed.
enum class SwayRequest : quint32 { RunCommand = 0, GetTree = 4 };
void askSway(SwayRequest request, const QByteArray& payload, QObject* context,
             std::function<void(std::optional<QJsonDocument>)> answered,
             std::function<void(const Error&)> failed);

}  // namespace murivane::qt
