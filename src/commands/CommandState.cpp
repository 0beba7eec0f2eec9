#include "commands/CommandState.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "components/StatusBar.h"
#include "folders/FolderPane.h"
#include "sequence/FileList.h"

CommandState::CommandState(ViewerElements& ui, ViewerState& state) : m_Ui(ui), m_State(state) {}

void CommandState::RefreshCommands() {
  ViewerState& s = m_State;
  const FileList* files = m_Ui.lstFile;
  const int count = files->ListCount();
  const bool listEnabled = files->isEnabled();
  const int index = files->ListIndex();
  const bool timerRunning = m_Ui.timSlide->isActive();
  const bool slideMode = s.pnlSlide->isEnabled();

  // Each button's state is computed in full first, then written once, so a
  // button that keeps its state is never touched (and never flickers).
  const bool steps = count > 0 && listEnabled && !timerRunning;
  const bool back = steps && index > 0;
  const bool forward = steps && index < count - 1;
  const QListWidgetItem* first = m_Ui.lsvFolder->FirstItem();
  const bool up = !slideMode && first && FolderPane::Text(first) == QLatin1String("..");
  const bool start = listEnabled && count >= 2;

  s.btnUp->setEnabled(up);
  s.btnTop->setEnabled(back);
  s.btnBack->setEnabled(back);
  s.btnForward->setEnabled(forward);
  s.btnBottom->setEnabled(forward);
  s.btnStart->setEnabled(start);
  s.btnStop->setEnabled(slideMode);
  s.btnTime->setEnabled(!slideMode);

  m_Ui.mnuF[0]->setEnabled(!slideMode);
  m_Ui.mnuF[2]->setEnabled(s.btnUp->isEnabled());
  m_Ui.mnuM[0]->setEnabled(s.btnBack->isEnabled());
  m_Ui.mnuM[1]->setEnabled(s.btnForward->isEnabled());
  m_Ui.mnuM[3]->setEnabled(s.btnTop->isEnabled());
  m_Ui.mnuM[4]->setEnabled(s.btnBottom->isEnabled());
  m_Ui.mnuS[0]->setEnabled(s.btnStart->isEnabled());
  m_Ui.mnuS[1]->setEnabled(s.btnStop->isEnabled());
  m_Ui.mnuS[4]->setEnabled(s.btnTime->isEnabled());
  m_Ui.mnuList->menuAction()->setEnabled(!timerRunning);
  m_Ui.mnuList->setEnabled(!timerRunning);

  for (int i : {0, 1, 3, 4}) m_Ui.mnuP[i]->setEnabled(m_Ui.mnuM[i]->isEnabled());
  for (int i = 0; i <= 2; ++i) m_Ui.mnuP[6 + i]->setChecked(m_Ui.mnuV[i]->isChecked());

  // Exactly the current picture's List item carries the mark; with no
  // current picture it goes to the placeholder. The placeholder gives its
  // mark up too once a file item takes it (it is hidden then), so the menu
  // never holds two marks. An index beyond the items, while the menu is
  // being rebuilt, marks nothing. Only items whose mark changes are
  // touched, which keeps a folder of many pictures cheap.
  const std::vector<QAction*>& list = m_Ui.mnuL;
  const int items = static_cast<int>(list.size());
  const int marked = index + 1;
  for (int i = 1; i < items; ++i) {
    const bool want = i == marked;
    if (list[i]->isChecked() != want) list[i]->setChecked(want);
  }
  if (marked == 0 && items > 0) {
    list[0]->setChecked(true);
  } else if (marked > 0 && marked < items) {
    list[0]->setChecked(false);
  }
}
