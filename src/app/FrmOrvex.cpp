// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrmOrvex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdio>

#include "app/WindowLayout.h"
#include "commands/CommandMenus.h"
#include "commands/CommandState.h"
#include "commands/InputRouting.h"
#include "components/BandBar.h"
#include "components/DriveTool.h"
#include "components/Icons.h"
#include "components/MenuBarKeys.h"
#include "components/PathTool.h"
#include "components/PictureBox.h"
#include "components/PointerHider.h"
#include "components/ScreenSaver.h"
#include "components/ScrollView.h"
#include "components/SettingStore.h"
#include "components/Settings.h"
#include "components/StatusBar.h"
#include "components/WindowPlacement.h"
#include "folders/FolderCommands.h"
#include "folders/FolderPane.h"
#include "picture/DisplayRules.h"
#include "picture/ImageView.h"
#include "picture/PictureDisplay.h"
#include "picture/PictureHolder.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"
#include "sequence/SlideShow.h"

namespace {

// The Japanese proportional Gothic face the picture area and the page bar ask
// for, and the faces on this system that stand in for it.
const QString kGothicFamily = QStringLiteral("ＭＳ Ｐゴシック");

// Each window maps the family when it is made; a face already in the list is
// not added again.
void SubstituteGothic() {
  QFont::insertSubstitutions(kGothicFamily,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                              QStringLiteral("IPAGothic")});
}

// The menu items' shortcuts work through the menu bar, which full screen
// hides; meanwhile the window carries the items itself.
constexpr std::array kShortcutMenus = {MenuId::Folder, MenuId::Move, MenuId::View, MenuId::Slide,
                                       MenuId::Help};

QFont GothicFont(int points) {
  QFont font(kGothicFamily, points, QFont::Bold);
  return font;
}

}  // namespace

// ---------------------------------------------------------------------------
// User actions

class FrmOrvex::Action {
 public:
  explicit Action(FrmOrvex& window) : m_Window(window) {
    std::vector<ActionFrame>& frames = window.m_Actions;
    const int level = QThread::currentThread()->loopLevel();
    if (!frames.empty() && frames.back().loopLevel == level) {
      ++frames.back().depth;
    } else {
      frames.push_back({level, 1, 0});
    }
  }
  ~Action() {
    std::vector<ActionFrame>& frames = m_Window.m_Actions;
    if (--frames.back().depth > 0) return;
    const unsigned work = frames.back().pending;
    frames.pop_back();
    m_Window.Finish(work);
  }
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

 private:
  FrmOrvex& m_Window;
};

bool FrmOrvex::Defer(PendingWork work) {
  if (m_Actions.empty()) return false;
  m_Actions.back().pending |= work;
  return true;
}

void FrmOrvex::Finish(unsigned work) {
  if ((work & kShow) != 0) m_Display->ShowPicture();
  if ((work & kBuildList) != 0) {
    m_Navigation->BuildListMenu();
    m_ListMarksStale = true;
  }
  if ((work & kRefresh) != 0) RefreshNow();
}

void FrmOrvex::RefreshNow() const {
  if (!m_Started) return;
  // The List menu's marks follow the current index and the running timer,
  // which are among the commands' facts, and the menu's items.
  if (m_Commands->RefreshCommands() || m_ListMarksStale) {
    m_Navigation->RefreshListMenu(!SlideRunning());
    m_ListMarksStale = false;
  }
}

FrmOrvex::FrmOrvex(DriveTool& drives, QWidget* parent) : QMainWindow(parent), m_Drives(drives) {
  SubstituteGothic();
  m_ScreenSaver = std::make_unique<ScreenSaver>();
  Compose();
  m_Pointer = std::make_unique<PointerHider>(m_Display->Frame());
  m_Commands = std::make_unique<CommandState>(*this, *m_Menus);
  m_Input = std::make_unique<InputRouting>(*this, *m_Menus, this);
  m_Slides->SetRunningHook([this](bool running) { m_ScreenSaver->SetHeld(running); });
  ConnectEvents();
}

FrmOrvex::~FrmOrvex() = default;

// ---------------------------------------------------------------------------
// Composition

void FrmOrvex::Compose() {
  setObjectName(QStringLiteral("frmOrvex"));
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  setWindowTitle(QStringLiteral("(表示なし)"));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("frmOrvexClient"));
  setCentralWidget(client);
  m_Client = client;

  // Each subsystem makes its own elements; the window places them. Their
  // stacking, bottom-most first, is the order below (put back at the end):
  // the picture frame covers the working elements, and the page bar covers
  // whatever the frame would show below itself.
  ComposeBandBar();

  // The sequence's file list and the slide show's button are working
  // elements the user never sees.
  m_Navigation = std::make_unique<Navigation>(*this, m_Drives, client);
  m_Navigation->Files()->setGeometry(114, 210, 101, 66);
  m_Slides = std::make_unique<SlideShow>(*this, *m_Navigation->Files(), client);
  m_Slides->SlideButton()->setGeometry(295, 105, 87, 21);

  m_Display->Holder()->move(222, 210);

  ComposeStatusBar();

  m_Folders = std::make_unique<FolderCommands>(*this, m_Drives, client);
  m_Folders->Pane()->setGeometry(0, 30, kPaneWidth, 289);

  PictureBox* frame = m_Display->Frame();
  frame->setFont(GothicFont(18));
  frame->setGeometry(114, 30, 171, 173);
  PictureBox* page = m_Display->PageBar();
  page->setFont(GothicFont(12));
  page->setGeometry(0, 346, kInnerWidth, kPageBarHeight);

  // The picture's elements were made together with the slider, before the
  // others: the stacking is put back to the order above.
  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_Band, m_Navigation->Files(), m_Slides->SlideButton(), m_Display->Holder(), m_Status,
           m_Folders->Pane(), frame, page}) {
    widget->raise();
  }

  ComposeMenus();

  // Esc anywhere in the window presses the slide button; an open menu or
  // dialog takes its own Esc first.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("escSlide"));
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, this, [this] { Escape(); });

  resize(kInnerWidth, kInnerHeight + menuBar()->sizeHint().height());
}

void FrmOrvex::ComposeBandBar() {
  auto* bar = new BandBar(m_Client);
  bar->setObjectName(QStringLiteral("clbOrvex"));
  m_Band = bar;

  // The commands' menus and toolbar are made first, so the toolbar's
  // buttons lead the focus chain.
  m_Menus = std::make_unique<CommandMenus>(m_Client);
  QToolBar* toolbar = m_Menus->ToolBar();
  // The band is as wide as its buttons need (300 pixels by design).
  bar->AddBand(toolbar, QString(), std::max(300, toolbar->sizeHint().width()), 22);

  // The picture side makes its elements here, so the scale slider comes
  // right after the toolbar in the focus chain.
  m_Display = std::make_unique<PictureDisplay>(*this, m_Drives, m_Client);
  bar->AddBand(m_Display->ScaleSlider(), QStringLiteral("倍率"), 121, 21);
  bar->setGeometry(0, 0, kInnerWidth, bar->BarHeight());
}

void FrmOrvex::ComposeStatusBar() {
  auto* bar = new StatusBar(m_Client);
  bar->setObjectName(QStringLiteral("stbOrvex"));
  bar->AddPanel(QStringLiteral("Path"), Qt::AlignLeft, false, 0, 96)->SetElideMiddle(true);
  bar->AddPanel(QStringLiteral("Scale"), Qt::AlignLeft, false, 53, 53);
  StatusPanel* slide = bar->AddPanel(QStringLiteral("Slide"), Qt::AlignHCenter, true, 67, 67);
  slide->setText(QStringLiteral("60秒"));
  bar->setGeometry(0, kInnerHeight - kStatusBarHeight, kInnerWidth, kStatusBarHeight);
  m_Status = bar;
}

void FrmOrvex::ComposeMenus() {
  QMenuBar* bar = menuBar();
  ShowMenuBarKeyboardHighlight(bar);
  // The List menu is the sequence's; it takes its place among the others.
  for (QMenu* menu :
       {m_Menus->Menu(MenuId::Folder), m_Menus->Menu(MenuId::Move), m_Menus->Menu(MenuId::View),
        m_Menus->Menu(MenuId::Slide), m_Navigation->ListMenu(), m_Menus->Menu(MenuId::Help)}) {
    bar->addMenu(menu);
  }
}

void FrmOrvex::ConnectEvents() {
  m_Client->installEventFilter(this);
  connect(m_Band, &BandBar::heightChanged, this, [this](int) {
    const Action action(*this);
    Resize();
  });
  connect(m_Menus.get(), &CommandMenus::ItemTriggered, this, [this](MenuId menu, int index) {
    const Action action(*this);
    switch (menu) {
      case MenuId::Folder:
        mnuF_Click(index);
        break;
      case MenuId::Move:
        mnuM_Click(index);
        break;
      case MenuId::View:
        mnuV_Click(index);
        break;
      case MenuId::Slide:
        mnuS_Click(index);
        break;
      case MenuId::Help:
        mnuH_Click(index);
        break;
      case MenuId::Popup:
        mnuP_Click(index);
        break;
    }
  });
  // Each handler below is one user action (see Action).
  connect(m_Menus->ToolBar(), &QToolBar::actionTriggered, this, [this](QAction* button) {
    const Action action(*this);
    m_Input->tlbOrvex_ButtonClick(button->property("key").toString());
  });
  QSlider* slider = m_Display->ScaleSlider();
  connect(slider, &QSlider::valueChanged, this, [this] {
    const Action action(*this);
    m_Display->sldScale_Change();
  });
  connect(slider, &QSlider::sliderMoved, this, [this] {
    const Action action(*this);
    m_Display->sldScale_Scroll();
  });

  FolderPane* pane = m_Folders->Pane();
  connect(pane, &FolderPane::ItemClick, this,
          [this](QListWidgetItem* item) { lsvFolder_ItemClick(item); });
  connect(pane, &FolderPane::DblClick, this, [this] {
    const Action action(*this);
    m_Folders->lsvFolder_DblClick();
  });
  connect(pane, &FolderPane::KeyDown, this, [this](int key, bool& consumed) {
    const Action action(*this);
    m_Folders->lsvFolder_KeyDown(key, consumed);
  });
  connect(pane, &FolderPane::MouseDown, this, [this](Qt::MouseButton button, float x, float y) {
    const Action action(*this);
    m_Folders->lsvFolder_MouseDown(button, x, y);
  });

  PictureBox* frame = m_Display->Frame();
  ImageView* image = m_Display->Image();
  connect(frame, &PictureBox::gotFocus, this, [this] {
    const Action action(*this);
    m_Input->picFrame_GotFocus();
  });
  connect(m_Display->View(), &PictureBox::gotFocus, this, [this] {
    const Action action(*this);
    m_Input->picView_GotFocus();
  });
  connect(m_Display->PageBar(), &PictureBox::gotFocus, this, [this] {
    const Action action(*this);
    m_Input->picPage_GotFocus();
  });
  connect(frame, &PictureBox::mousePressed, this, [this](Qt::MouseButton b) {
    const Action action(*this);
    m_Input->picFrame_MouseDown(b);
  });
  QPushButton* slideButton = m_Slides->SlideButton();
  connect(frame, &PictureBox::doubleClicked, slideButton, &QPushButton::click);
  connect(image, &ImageView::clicked, this, [this] {
    const Action action(*this);
    m_Input->imgView_Click();
  });
  connect(image, &ImageView::mousePressed, this, [this](Qt::MouseButton b) {
    const Action action(*this);
    m_Input->imgView_MouseDown(b);
  });
  connect(image, &ImageView::doubleClicked, slideButton, &QPushButton::click);

  FileList* files = m_Navigation->Files();
  connect(files, &FileList::Click, this, [this] {
    const Action action(*this);
    m_Navigation->lstFile_Click();
  });
  connect(files, &FileList::KeyCommand, this, [this](Command command) { RunCommand(command); });
  // The List menu's items go through the window's handler, as one action.
  m_Navigation->SetItemHandler([this](int index) { mnuL_Click(index); });
  connect(slideButton, &QPushButton::clicked, this, [this] {
    const Action action(*this);
    m_Slides->cmdSlide_Click();
  });
  connect(m_Slides->Timer(), &QTimer::timeout, this, [this] {
    const Action action(*this);
    m_Slides->timSlide_Timer();
  });

  // A menu head's Click (the menu about to open) brings the commands up to
  // date, every state computed again; the List menu's also scrolls to the
  // current picture.
  for (const MenuId id :
       {MenuId::Folder, MenuId::Move, MenuId::View, MenuId::Slide, MenuId::Popup}) {
    QMenu* head = m_Menus->Menu(id);
    connect(head, &QMenu::aboutToShow, this, [this] {
      m_Commands->Invalidate();
      RefreshCommands();
    });
  }
  connect(m_Navigation->ListMenu(), &QMenu::aboutToShow, this, [this] {
    m_Commands->Invalidate();
    m_Navigation->mnuList_Click();
  });

  m_Input->WatchKeys();
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void FrmOrvex::Load() {
  m_SettingStore = std::make_unique<SettingStore>();
  SettingStore& store = *m_SettingStore;
  store.SetAppName(QCoreApplication::applicationName());

  // Values this program never writes come from outside and are normalised.
  QString here = m_Drives.Map().ToKey(CurrentHostFolder());
  if (here.isEmpty()) here = PathTool::DriveList();
  const ViewerSettings settings = LoadSettings(store, here);
  // Each loaded value goes to the subsystem that owns it.
  m_Folders->SetListedPath(settings.path);
  m_Display->SetViewMode(settings.view);
  m_Slides->SetLoop(settings.loop);
  m_Slides->SetInterval(settings.time);
  m_Band->setVisible(settings.toolBar);
  m_Display->PageBar()->setVisible(settings.pageBar);
  m_Status->setVisible(settings.statusBar);

  m_Display->Start();

  // From here on the commands' states follow the viewer's.
  m_Started = true;
  // Each status panel goes to the subsystem that writes it.
  m_Folders->SetPathPanel(m_Status->Panel(QStringLiteral("Path")));
  m_Display->SetScalePanel(m_Status->Panel(QStringLiteral("Scale")));
  m_Slides->SetSlidePanel(m_Status->Panel(QStringLiteral("Slide")));

  m_Slides->SlidePanel()->setEnabled(false);

  {
    // Showing the window, listing, showing the picture, the slide mode, the
    // List menu, the view mode and the refresh are one action: the picture
    // they leave on screen is read and decoded once, after the layout of the
    // saved view mode. The window is painted before any folder is read, with
    // the picture area still empty.
    const Action action(*this);
    RestorePlacement();
    show();
    if (m_FitFramePending) windowHandle()->installEventFilter(this);
    FitFramedPlacement();  // where the frame is known as soon as the window shows
    repaint();

    if (m_Start.ok) {
      OpenPath(m_Start);
    } else {
      ListFolder(m_Folders->ListedPath(), QString());
    }
    ShowPicture();
    m_Slides->SetSlideMode(false);
    BuildListMenu();
    m_Menus->Item(Command::Loop)->setChecked(m_Slides->Loop());
    m_Menus->Item(Command::ToolBar)->setChecked(!m_Band->isHidden());
    m_Menus->Item(Command::PageBar)->setChecked(!m_Display->PageBar()->isHidden());
    m_Menus->Item(Command::StatusBar)->setChecked(!m_Status->isHidden());
    RunCommand(ViewCommand(m_Display->Mode()));
    m_Menus->Button(Command::Loop)->setChecked(m_Slides->Loop());
    RefreshCommands();
  }
  repaint();
  m_Folders->Pane()->setFocus();
}

void FrmOrvex::OpenPath(const OpenTarget& target) {
  if (!target.ok) return;
  // The folder's first picture, current after the listing, is never shown:
  // the target's picture replaces it within the same action.
  const Action action(*this);
  ListFolder(target.listPath, target.selectKey);
  if (target.fileName.isEmpty()) return;
  FileList* files = m_Navigation->Files();
  for (int i = 0; i < files->ListCount(); ++i) {
    if (files->List(i) == target.fileName) {
      files->SetListIndex(i);
      BuildListMenu();
      break;
    }
  }
}

OpenTarget FrmOrvex::DropTarget(const QMimeData* data) const {
  if (!m_Started || m_Slides->SlideMode() || !data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
  // Read from the address's own bytes: its decoded text has lost any that are not UTF-8.
  const QString host = HostPathOfArgument(urls.first().toEncoded(), CurrentHostFolder(), nullptr);
  if (host.isEmpty()) return {};
  return ResolveOpenPath(m_Drives.Map(), host, ProbeHostPath(host));
}

void FrmOrvex::dragEnterEvent(QDragEnterEvent* event) {
  if (DropTarget(event->mimeData()).ok) event->acceptProposedAction();
}

void FrmOrvex::dragMoveEvent(QDragMoveEvent* event) {
  if (DropTarget(event->mimeData()).ok) event->acceptProposedAction();
}

void FrmOrvex::dropEvent(QDropEvent* event) {
  const OpenTarget target = DropTarget(event->mimeData());
  if (!target.ok) return;
  event->acceptProposedAction();
  const Action action(*this);
  OpenPath(target);
  RefreshCommands();
}

WindowPlacement FrmOrvex::Placement() const {
  // Full screen is not kept: the window is saved as it was before.
  if (m_FullScreen) return m_FullScreen->placement;
  // A maximised window is kept by the place it returns to.
  if (!isMaximized()) return {geometry().topLeft(), geometry().size(), false};
  QRect normal = normalGeometry();
  // Taken from full screen back to maximised, a window manager may report the
  // window for a moment as neither, at the full size, which Qt then keeps as
  // the place to return to; the place from before full screen holds then.
  const bool lost = normal == geometry() || (screen() && normal == screen()->geometry());
  if (lost && m_NormalBeforeFullScreen.isValid()) normal = m_NormalBeforeFullScreen;
  return {normal.topLeft(), normal.size(), true};
}

void FrmOrvex::RestorePlacement() {
  const std::optional<WindowPlacement> saved = ParsePlacement(
      m_SettingStore->GetValue(QString::fromLatin1(kWindowPlacementKey), QString()).toString());
  if (!saved) return;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  if (!PlacementFits(*saved, screens)) return;
  // A window saved on a larger screen, or at another scale, comes back inside
  // this one. The frame is not known before the window manager has put one
  // round the window; FitFramedPlacement takes it into account then.
  const QRect inside = geometry();
  const QRect outer = frameGeometry();
  const QMargins frame(inside.left() - outer.left(), inside.top() - outer.top(),
                       outer.right() - inside.right(), outer.bottom() - inside.bottom());
  const WindowPlacement fitted = FitPlacement(*saved, LandingArea(*saved, screens), frame);
  setGeometry(QRect(fitted.position, fitted.size));
  m_FitFramePending = !saved->maximised;
  if (saved->maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void FrmOrvex::FitFramedPlacement() {
  if (!m_FitFramePending || isMaximized() || isFullScreen() || !isVisible()) return;
  const QRect inside = geometry();
  const QRect outer = frameGeometry();
  if (outer == inside) return;  // no frame yet
  m_FitFramePending = false;
  windowHandle()->removeEventFilter(this);
  const QMargins frame(inside.left() - outer.left(), inside.top() - outer.top(),
                       outer.right() - inside.right(), outer.bottom() - inside.bottom());
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  const WindowPlacement now{inside.topLeft(), inside.size(), false};
  const WindowPlacement fitted = FitPlacement(now, LandingArea(now, screens), frame);
  if (fitted != now) setGeometry(QRect(fitted.position, fitted.size));
}

void FrmOrvex::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

void FrmOrvex::Unload() {
  if (m_Unloaded) return;
  m_Unloaded = true;
  m_Slides->Timer()->stop();
  m_ScreenSaver->SetHeld(false);
  if (SettingStore* store = m_SettingStore.get()) {
    ViewerSettings settings;
    // Each value is read from the subsystem that owns it.
    settings.path = m_Folders->ListedPath();
    settings.view = m_Display->Mode();
    settings.loop = m_Slides->Loop();
    settings.time = m_Slides->Interval();
    settings.toolBar = BarShown(Command::ToolBar);
    settings.pageBar = BarShown(Command::PageBar);
    settings.statusBar = BarShown(Command::StatusBar);
    store->SetValue(QString::fromLatin1(kWindowPlacementKey), FormatPlacement(Placement()));
    // The old file stays whole when a save fails; the user is told why.
    if (!SaveSettings(*store, settings)) {
      std::fprintf(stderr, "%s: the settings could not be saved: %s\n",
                   qPrintable(QCoreApplication::applicationName()), qPrintable(store->LastError()));
    }
  }
  // Any window of ours still open goes with the main window.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (child->isWindow() && child->isVisible()) child->close();
  }
}

// ---------------------------------------------------------------------------
// Layout

bool FrmOrvex::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_Client && event->type() == QEvent::Resize) Resize();
  // A window manager maps the window once it has framed it.
  if (watched == windowHandle() && event->type() == QEvent::Expose) FitFramedPlacement();
  return QMainWindow::eventFilter(watched, event);
}

void FrmOrvex::Resize() {
  if (m_FullScreen) {
    // The picture frame alone fills the inner area, which is the screen.
    m_Display->Frame()->setGeometry(m_Client->rect());
  } else {
    LayOutRegions();
  }
  if (m_Display->Mode() == ViewMode::Fit && m_Display->ScalePanel()) {
    ShowPicture();
  } else if (m_Display->ScalePanel()) {
    // The other modes keep the picture; what was drawn for the old size is
    // drawn again for the new one.
    m_Display->RedrawForNewSize();
  }
}

void FrmOrvex::LayOutRegions() {
  // The band bar takes the full width first: a narrower window may wrap its
  // bands into another row, and the regions below go by its new height.
  const int width = m_Client->width();
  if (m_Band->width() != width) {
    m_Band->setGeometry(0, 0, width, m_Band->BarHeight());
  }
  LayoutInput in;
  in.inner = m_Client->size();
  in.bandVisible = !m_Band->isHidden();
  in.bandHeight = m_Band->BarHeight();
  in.pageVisible = !m_Display->PageBar()->isHidden();
  in.pageHeight = kPageBarHeight;
  in.statusVisible = !m_Status->isHidden();
  in.statusHeight = kStatusBarHeight;
  in.paneWidth = m_Folders->Pane()->width();
  const LayoutResult out = ComputeLayout(in);
  m_Band->setGeometry(out.band);
  m_Display->PageBar()->setGeometry(out.page);
  m_Status->setGeometry(out.status);
  if (out.pane) m_Folders->Pane()->setGeometry(*out.pane);
  if (out.frame) m_Display->Frame()->setGeometry(*out.frame);
}

// ---------------------------------------------------------------------------
// Full screen

void FrmOrvex::ToggleFullScreen() {
  const Action action(*this);
  if (m_FullScreen) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

void FrmOrvex::Escape() {
  const Action action(*this);
  // During a show Esc keeps its one meaning, pause and resume.
  const bool leave = m_FullScreen && !SlideMode();
  m_Slides->SlideButton()->click();
  if (leave) LeaveFullScreen();
}

QWidget* FrmOrvex::BarWidget(Command bar) const {
  if (bar == Command::ToolBar) return m_Band;
  if (bar == Command::PageBar) return m_Display->PageBar();
  return m_Status;
}

bool FrmOrvex::BarShown(Command bar) const {
  if (m_FullScreen) {
    return bar == Command::ToolBar   ? m_FullScreen->toolBar
           : bar == Command::PageBar ? m_FullScreen->pageBar
                                     : m_FullScreen->statusBar;
  }
  return !BarWidget(bar)->isHidden();
}

void FrmOrvex::EnterFullScreen() {
  FullScreenReturn back;
  back.placement = Placement();
  back.states = windowState() & ~Qt::WindowActive;
  back.toolBar = BarShown(Command::ToolBar);
  back.pageBar = BarShown(Command::PageBar);
  back.statusBar = BarShown(Command::StatusBar);
  back.focus = focusWidget();
  if (back.placement.maximised) {
    m_NormalBeforeFullScreen = QRect(back.placement.position, back.placement.size);
  }
  m_FullScreen = back;

  for (const MenuId menu : kShortcutMenus) {
    for (QAction* item : m_Menus->Items(menu)) addAction(item);
  }
  // The focus goes to the picture side before the elements that may hold it
  // are hidden.
  if (!FocusPictureSide()) m_Display->Frame()->setFocus();
  for (QWidget* widget : std::initializer_list<QWidget*>{menuBar(), m_Band, m_Display->PageBar(),
                                                         m_Status, m_Folders->Pane()}) {
    widget->hide();
  }
  m_Display->Frame()->SetBorder(false);
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
  m_Pointer->SetActive(true);
  Resize();
  RefreshCommands();
}

void FrmOrvex::LeaveFullScreen() {
  if (!m_FullScreen) return;
  const FullScreenReturn back = *m_FullScreen;
  m_FullScreen.reset();
  m_Pointer->SetActive(false);
  for (const MenuId menu : kShortcutMenus) {
    for (QAction* item : m_Menus->Items(menu)) removeAction(item);
  }
  m_Display->Frame()->SetBorder(true);
  menuBar()->show();
  m_Folders->Pane()->show();
  m_Band->setVisible(back.toolBar);
  m_Display->PageBar()->setVisible(back.pageBar);
  m_Status->setVisible(back.statusBar);
  setWindowState(back.states);
  Resize();
  if (back.focus && back.focus->isEnabled() && back.focus->isVisibleTo(this)) {
    back.focus->setFocus();
  }
  RefreshCommands();
}

// ---------------------------------------------------------------------------
// Viewer routines, each handed to the subsystem that owns it

void FrmOrvex::ShowPicture() {
  if (!Defer(kShow)) Finish(kShow);
}
void FrmOrvex::RefreshCommands() {
  if (!m_Started) return;
  if (!Defer(kRefresh)) Finish(kRefresh);
}
void FrmOrvex::BuildListMenu() {
  if (!Defer(kBuildList)) Finish(kBuildList);
}
void FrmOrvex::ListFolder(const QString& path, const QString& selectKey) {
  const Action action(*this);
  m_Folders->ListFolder(path, selectKey);
}
void FrmOrvex::LockFolderPane(bool locked) { m_Folders->SetLocked(locked); }
void FrmOrvex::RunCommand(Command command) {
  const Action action(*this);
  const CommandDef& def = DefOf(command);
  switch (def.menu) {
    case MenuId::Folder:
      mnuF_Click(def.item);
      break;
    case MenuId::Move:
      mnuM_Click(def.item);
      break;
    case MenuId::View:
      mnuV_Click(def.item);
      break;
    case MenuId::Slide:
      mnuS_Click(def.item);
      break;
    case MenuId::Help:
      mnuH_Click(def.item);
      break;
    case MenuId::Popup:
      break;
  }
}
void FrmOrvex::SelectFolder(const QString& key) { m_Navigation->SelectFolder(key); }
void FrmOrvex::DeselectFolder() { m_Navigation->DeselectFolder(); }
bool FrmOrvex::FocusPictureSide() { return m_Navigation->FocusFiles(); }
bool FrmOrvex::FocusFolderPane() { return m_Folders->FocusPane(); }
void FrmOrvex::PopUpListMenu() { m_Navigation->PopUpListMenu(); }
void FrmOrvex::SetItemChecked(Command command, bool checked) {
  m_Menus->Item(command)->setChecked(checked);
}
void FrmOrvex::SetButtonChecked(Command command, bool checked) {
  m_Menus->Button(command)->setChecked(checked);
}
void FrmOrvex::SetBarVisible(Command bar, bool visible) {
  if (m_FullScreen) {
    // Shown or hidden when full screen ends.
    (bar == Command::ToolBar   ? m_FullScreen->toolBar
     : bar == Command::PageBar ? m_FullScreen->pageBar
                               : m_FullScreen->statusBar) = visible;
    return;
  }
  BarWidget(bar)->setVisible(visible);
}
void FrmOrvex::ZoomPicture(int steps) {
  const Action action(*this);
  m_Display->Zoom(steps);
}

int FrmOrvex::FileCount() const { return m_Navigation->Files()->ListCount(); }
int FrmOrvex::FileIndex() const { return m_Navigation->Files()->ListIndex(); }
bool FrmOrvex::FolderSelected() const { return m_Navigation->Files()->FolderSelected(); }
QString FrmOrvex::CurrentFileName() const { return m_Navigation->Files()->FileName(); }
QString FrmOrvex::CurrentFile() const { return m_Navigation->Files()->FullPath(); }
bool FrmOrvex::SlideMode() const { return m_Slides->SlideMode(); }
bool FrmOrvex::SlideRunning() const { return m_Slides->ShowState() == SlideShowState::Running; }
bool FrmOrvex::ParentListed() const { return m_Folders->ParentListed(); }
bool FrmOrvex::FolderPaneFocused() const { return m_Folders->PaneFocused(); }
bool FrmOrvex::ItemEnabled(MenuId menu, int index) const {
  // A guard sees the states that a refresh asked for earlier in the same
  // action gives; that refresh stays asked for, so the List menu rebuilt
  // after it still gets its marks. Items that are always enabled need none.
  if (!m_Actions.empty() && (m_Actions.back().pending & kRefresh) != 0) {
    const std::optional<Command> command = CommandAt(menu, index);
    if (command && DefOf(*command).enabled != EnabledRule::Always) RefreshNow();
  }
  return ItemMayRun(m_Menus->Items(menu), index);
}
bool FrmOrvex::ItemChecked(Command command) const { return m_Menus->Item(command)->isChecked(); }

// Each handler is one user action (see Action).
void FrmOrvex::lsvFolder_ItemClick(QListWidgetItem* item) {
  const Action action(*this);
  m_Folders->lsvFolder_ItemClick(item);
}
void FrmOrvex::mnuF_Click(int index) {
  const Action action(*this);
  m_Folders->mnuF_Click(index);
}
void FrmOrvex::mnuM_Click(int index) {
  const Action action(*this);
  m_Navigation->mnuM_Click(index);
}
void FrmOrvex::mnuV_Click(int index) {
  const Action action(*this);
  m_Display->mnuV_Click(index);
}
void FrmOrvex::mnuS_Click(int index) {
  const Action action(*this);
  m_Slides->mnuS_Click(index);
}
void FrmOrvex::mnuL_Click(int index) {
  const Action action(*this);
  m_Navigation->mnuL_Click(index);
}
void FrmOrvex::mnuH_Click(int index) {
  const Action action(*this);
  m_Input->mnuH_Click(index);
}
void FrmOrvex::mnuP_Click(int index) {
  const Action action(*this);
  m_Input->mnuP_Click(index);
}
