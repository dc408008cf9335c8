/*
 * Stores the title and passes it to the platform; the stored copy also captions error boxes, so
 * one shown before setTitle has an empty caption.
 */
#include "ui/application.h"

#include "core/error.h"

namespace murivane {

void Application::setTitle(std::string title) {
  title_ = std::move(title);
  platform_.setApplicationTitle(title_);
}

void Application::reportError(const std::exception& failure) {
  platform_.showMessageBox(MessageBoxRequest{title_, errorReportText(messageOf(failure)),
                                             MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace murivane
