// SPDX-FileCopyrightText: 2026 The Dabro developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/DesktopTest.h"
#include "desktop/MainWindow.h"
#include "desktop/documents/DocumentJournal.h"
#include "desktop/documents/Documents.h"
#include "query/DXQueryLoader.h"
#include "support/DXWait.h"
#include "support/Widgets.h"
#include "tree/DXDatabaseTreeViewController.h"
#include "ui/DXFailureList.h"
#include "ui/DXFailureView.h"
#include "ui/editor/DXSQLEditor.h"
#include "ui/query/DXQuerySession.h"
#include "ui/query/DXQueryTab.h"
#include "ui/tree/DXDatabaseTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using testing::HasSubstr;

namespace
{

class Failures : public DesktopTest
{
protected:
    Failures()
    {
        open().openArguments({uri(PostgresCluster::shared())});
        EXPECT_TRUE(DXWait::until([this] { return window().documents().current() != nullptr; }));
    }

    std::string newest() const { return failures().value(0).toStdString(); }
    QString write(const QString &name, const QByteArray &content) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QFile::WriteOnly) && file.write(content) == content.size());
        return path;
    }
    QTemporaryDir m_folder;
};

TEST_F(Failures, nameWhatCannotBeOpened)
{
    const QString pipe = m_folder.filePath(u"pipe.sql"_qs);
    ASSERT_EQ(::mkfifo(qPrintable(pipe), S_IRUSR | S_IWUSR), 0);
    const struct
    {
        QString argument;
        QString said;
    } cases[] = {
        {u"postgres://nobody:secret@nowhere.invalid/none?sslmode=bogus"_qs, u"bogus"_qs},
        {u"hots=localhost password=secret"_qs, u"hots"_qs},
        {u"missing.sql"_qs, u"There is no file missing.sql"_qs},
        {write(u"b.sql"_qs, "\xff\xfe"), u"UTF-8"_qs},
        {write(u"c.sql"_qs, QByteArray("S\0E\0", 4)), u"UTF-8"_qs},
        {m_folder.path(), u"not a regular file"_qs},
        {pipe, u"not a regular file"_qs},
    };
    const int count = window().documents().count();
    for (const auto &[argument, said] : cases) {
        window().openArguments({argument, argument});
        EXPECT_THAT(newest(), HasSubstr(said.toStdString())) << qPrintable(argument);
        EXPECT_THAT(newest(), testing::Not(HasSubstr("secret")));
    }
    EXPECT_EQ(window().documents().count(), count);
    // Each once, however often it was tried.
    EXPECT_EQ(failures().size(), std::ssize(cases));
}

TEST_F(Failures, areReadAndPutAwayByKey)
{
    window().openArguments({u"missing.sql"_qs});
    tab().editor().setFocus();
    press(Qt::Key_F8, Qt::NoModifier);
    const auto *const view = window().failures().findChild<DXFailureView *>();
    ASSERT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(view->findChild<QPlainTextEdit *>()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(view->findChild<QPlainTextEdit *>()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->headline() + u'\n' + view->text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(failures(), QStringList());
    EXPECT_FALSE(window().failures().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &tab().editor());
}

TEST_F(Failures, ofAFileStayInItsTabUntilItIsWell)
{
    const QString path = write(u"a.sql"_qs, "SELECT 1");
    window().openArguments({path});
    DXQueryTab &own = tab();
    own.editor().insertText(u"-- "_qs);
    QDir(m_folder.path()).removeRecursively();
    EXPECT_TRUE(DXWait::until([this] { return !failures().isEmpty(); }));
    EXPECT_THAT(newest(), HasSubstr("a.sql"));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(newest(), HasSubstr("Could not save"));
    EXPECT_TRUE(own.editor().isModified());
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(failures(), QStringList());

    QDir().mkpath(m_folder.path());
    window().documents().setCurrentWidget(&own);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(failures(), QStringList());
    EXPECT_FALSE(own.editor().isModified());
}

TEST_F(Failures, ofScriptsAreNotCopied)
{
    class Failing final : public DXQueryLoader
    {
    public:
        void beginLoadingQuery(const DabroDBC &details) override
        {
            Q_UNUSED(details)
            deliver(u"/*\r\n* Error loading it.\r\n* no such; relation\r\n*/"_qs);
        }
    };
    QGuiApplication::clipboard()->setText(u"mine"_qs);
    window().tree().delegate().sendScript(
        std::make_shared<Failing>(), tab().details(),
        DXDatabaseTreeViewControllerDelegate::ScriptDestination::Clipboard);
    EXPECT_TRUE(DXWait::until([this] { return !failures().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"mine"_qs);
    EXPECT_THAT(window().failures().findChild<DXFailureView *>()->text().toStdString(),
                HasSubstr("no such; relation"));
}

TEST_F(Failures, ofTheJournalAreToldBeforeQuitting)
{
    EXPECT_TRUE(
        DXWait::until([this] { return window().findChild<DocumentJournal *>()->isOpen(); }));
    ASSERT_TRUE(window().close());
    // Where its folder should be is a file.
    const QString folder = home() + u"/dabro-test"_qs;
    ASSERT_TRUE(QDir(folder).removeRecursively() && QFile(folder).open(QFile::WriteOnly));
    open().openArguments({uri(PostgresCluster::shared())});
    EXPECT_TRUE(DXWait::until([this] { return !failures().isEmpty(); }));
    EXPECT_THAT(newest(), HasSubstr("not kept on disk"));
    tab().editor().insertText(u"SELECT 'precious'"_qs);
    EXPECT_FALSE(window().close());
    QMessageBox *const question = Widgets::opened<QMessageBox>();
    EXPECT_THAT(question->text().toStdString(), HasSubstr("What was typed is lost"));
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().close());
    Widgets::click<QPushButton>(Widgets::opened<QMessageBox>(), u"Quit anyway"_qs);
    EXPECT_TRUE(DXWait::until([this] { return !window().isVisible(); }));
}

TEST_F(Failures, toComeAreToldBeforeQuitting)
{
    ASSERT_TRUE(start(PostgresCluster::shared(), u"SELECT pg_sleep(60)"_qs));
    EXPECT_FALSE(window().close());
    QMessageBox *const question = Widgets::opened<QMessageBox>();
    EXPECT_THAT(question->text().toStdString(), HasSubstr("A statement is running"));
    QTest::keyClick(question, Qt::Key_Escape);
    tab().cancel();
    EXPECT_TRUE(becomesIdle());
    EXPECT_TRUE(window().close());
}

} // namespace
