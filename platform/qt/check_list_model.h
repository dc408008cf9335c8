#pragma once

#include <QAbstractListModel>

#include "platform/controls.h"

namespace murivane::qt {

// The lines of a check list source as Qt's item views read them, line by line as they draw:
// no copy of a text and no item per line. The count is the one last told, because a view may
// only see the row count change between the model's own begin and end notifications.
class CheckListModel : public QAbstractListModel {
 public:
  CheckListModel(int itemHeight, QObject* parent);

  void setSource(const CheckListSource& source);
  void linesReset();
  void lineAppended();
  void lineChanged(int index);
  void marksChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const CheckListSource& source() const;

  const CheckListSource* source_ = nullptr;
  int count_ = 0;
  int itemHeight_;
};

}  // namespace murivane::qt
