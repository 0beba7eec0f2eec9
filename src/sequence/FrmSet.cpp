#include "sequence/FrmSet.h"
qint16 FrmSet::ShowEx(QWidget*, qint16 t) { return qint16(qBound(0, int(t), 60)); }
