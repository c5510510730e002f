// The one door through which the desktop program shows message boxes, so the
// tests can record what would have been shown instead of showing it.
#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace tralkin {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A box with an OK button only. An empty title means the program's title.
    virtual void Show(const QString& text, const QString& title = {}) = 0;
    // An OK/Cancel question, Cancel being the default; true means OK.
    virtual bool Ask(const QString& text, const QString& title = {}) = 0;
};

// Real boxes, owned by a window.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }
    void Show(const QString& text, const QString& title = {}) override;
    bool Ask(const QString& text, const QString& title = {}) override;

private:
    QWidget* owner_;
};

// The box the real adapter shows: OK only, or an OK/Cancel question whose
// default button is Cancel.
[[nodiscard]] std::unique_ptr<QMessageBox> BuildMessageBox(QWidget* owner, const QString& text, const QString& title,
                                                           bool question);

// The program's title: the default title of every box and the first part of
// the window title.
QString ProgramTitle();

}  // namespace tralkin
