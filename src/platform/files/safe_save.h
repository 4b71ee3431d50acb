#pragma once
// Every file the program writes whole (a PDF, a saved report, a DBF export,
// a work file) is written under a temporary name beside its target and put in
// its place by one rename only when every write and the close succeeded. A
// full disk or a write that fails midway leaves the earlier file as it was
// and no temporary behind, and the error names the file the operator chose
// and the system's reason. The file ends as a plain write would leave it: a
// new one with the mode the umask allows, a replaced one with its own mode
// and group (and owner, where the system lets the writer give it), and a
// link still a link to the file it names, which is what is replaced; the
// temporary file has that mode and group before its first byte, so a
// private file is never readable by others while it is rewritten. A
// read-only file is refused.
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <memory>
#include <stdexcept>

namespace files {

// A file that could not be written whole; the text names the target.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// The device a save hands to another writer (a PDF writer, a text stream).
// Writers differ in what they do with a write the system took only in part:
// most ignore it. This device remembers the first one, with the system's
// reason, refuses every write after it, and the save that owns it refuses to
// put the file in place.
class CheckedDevice : public QIODevice {
public:
    explicit CheckedDevice(QFile& file);
    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }
    bool seek(qint64 pos) override;
    // The system's reason for the first write it did not take whole; empty
    // while every write was taken.
    const QString& failure() const { return failure_; }
    // Records a failure of the file beneath (a flush, a close) when none was
    // recorded yet.
    void check(bool ok);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    QString systemReason();
    QFile& file_;
    QString failure_;
};

// A file made under a temporary name in the target's folder
// ("DINTREPO.unfinished-a1B2c3.DBF" for DINTREPO.DBF). commit() puts it in
// place of the target in one rename; dropped without commit(), it is removed
// and the target is left as it was. A run that was killed cannot remove its
// file, so each new one first removes the target's unfinished files.
class SafeSave {
public:
    // Throws Error when the target is read-only or the folder cannot be
    // written.
    explicit SafeSave(const QString& target);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporary_; }
    // The temporary file, open for writing. A writer that opens the file by
    // its name (temporaryPath()) closes it first with closeDevice().
    QIODevice& device() { return checked_; }
    // Flushes and closes the device; throws Error when a write, in whole or
    // in part, or the close failed.
    void closeDevice();
    // Writes `bytes` to the device whole; throws Error when it could not.
    void write(const QByteArray& bytes);
    // Drops the file and throws Error: with the system's reason when a write
    // to the device failed, else with `why` (a writer's own failure).
    [[noreturn]] void abandon(const QString& why);
    // Closes the device, makes the file durable and renames it over the
    // target; throws Error (the target untouched, the temporary removed) when
    // any of it failed.
    void commit();

    // The text of a failure to write `target`: "The file X cannot be written: why".
    static QString failureText(const QString& target, const QString& why);

private:
    // Drops the temporary file and throws; an empty `why` is the device's
    // recorded failure.
    [[noreturn]] void fail(const QString& why);
    QString target_;
    QString real_;  // the file replaced: the target, or the file its link names
    QString temporary_;
    QFile file_;
    CheckedDevice checked_{file_};
    bool committed_ = false;
};

// Writes `bytes` whole as `target`; throws Error naming the target.
void saveWhole(const QString& target, const QByteArray& bytes);

// A file that reaches the process's size limit makes the system end the
// process (SIGXFSZ) unless the signal is ignored; ignored, the write fails
// ("File too large") and is refused like a full disk. Called where the
// program starts.
void refuseWritesPastTheSizeLimit();

}  // namespace files
