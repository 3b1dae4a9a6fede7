// SPDX-FileCopyrightText: 2026 The Dabro developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/DesktopTest.h"
#include "client/DabroDBC.h"
#include "desktop/Connections.h"
#include "desktop/MainWindow.h"
#include "desktop/documents/Documents.h"
#include "support/DXWait.h"
#include "support/TestEnvironment.h"
#include "support/TestSshServer.h"
#include "support/Widgets.h"
#include "tree/DXDatabaseTreeContextHelper.h"
#include "tree/DatabaseTreeEntryServerRoot.h"
#include "ui/connection/DXConnectionDialog.h"
#include "ui/connection/DXSavedConnectionsView.h"
#include "ui/query/DXQueryTab.h"
#include "ui/tree/DXDatabaseTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

#include <algorithm>
#include <csignal>

#include <unistd.h>

using testing::HasSubstr;
using namespace Widgets;

namespace
{

// A connection that was made with the dialog, to a server that asks for a password.
class OpenConnection : public DesktopTest
{
protected:
    static void SetUpTestSuite()
    {
        s_cluster = std::make_unique<PostgresCluster>(PostgresCluster::Options{
            .hba = {u"host all all 127.0.0.1/32 scram-sha-256"_qs},
            .tcp = true,
            .configuration = {u"log_connections = on"_qs, u"log_line_prefix = '<%p> '"_qs}});
        s_cluster->psql(u"CREATE ROLE clerk LOGIN PASSWORD 'tea & biscuits';"
                        "CREATE DATABASE cellar OWNER clerk;"
                        "CREATE SCHEMA AUTHORIZATION clerk; CREATE TABLE clerk.invoice (x int);"
                        "CREATE TABLE public.goods (x int)"_qs);
    }
    static void TearDownTestSuite() { s_cluster.reset(); }

    DXConnectionDialog *newConnection()
    {
        open();
        EXPECT_TRUE(DXWait::until([this] { return window().connections().hasDriver(); }));
        press(Qt::Key_N, Qt::ControlModifier);
        auto *const dialog = opened<DXConnectionDialog>();
        QGuiApplication::clipboard()->setText(
            u"postgres://clerk:tea%20%26%20biscuits@127.0.0.1:%1/postgres"_qs.arg(
                s_cluster->port()));
        auto *const host = named<QLineEdit>(dialog, u"Host"_qs);
        host->setFocus();
        QTest::keySequence(host, QKeySequence::Paste);
        const auto *const user = named<QLineEdit>(dialog, u"User"_qs);
        EXPECT_TRUE(DXWait::until([user] { return user->text() == u"clerk"; }));
        type<QLineEdit>(dialog, u"Name of the connection"_qs, u"Tea"_qs);
        return dialog;
    }
    void connectWith(QWidget *dialog)
    {
        const int count = window().documents().count();
        click<QPushButton>(dialog, u"Connect"_qs);
        EXPECT_TRUE(DXWait::until([&] { return window().documents().count() > count; }));
    }
    DXConnectionDialog *editConnection() const
    {
        window().tree().setFocus();
        const auto &open = window().connections().open().constFirst();
        open.helper->openConnectionDialog(*open.root);
        return opened<DXConnectionDialog>();
    }
    void choose(QWidget *dialog, bool isGrouped) const
    {
        click<QPushButton>(dialog, u"Advanced settings"_qs);
        QCheckBox *group = nullptr;
        EXPECT_TRUE(DXWait::until([&group] {
            for (QWidget *const sheet : QApplication::topLevelWidgets()) {
                if (sheet->isVisible() && sheet->windowTitle().startsWith(u"Advanced"))
                    group = sheet->findChild<QCheckBox *>();
            }
            return group != nullptr;
        }));
        EXPECT_NE(group->isChecked(), isGrouped);
        group->click();
        click<QPushButton>(group->window(), u"Apply"_qs);
        click<QPushButton>(dialog, u"Save"_qs);
    }
    // The server's processes that the clerk ever logged in to, in order.
    static QStringList logins()
    {
        static const QRegularExpression login(
            u"<(\\d+)> LOG:  connection authorized: user=clerk"_qs);
        QStringList pids;
        for (auto each = login.globalMatch(s_cluster->serverLog()); each.hasNext();)
            pids.append(each.next().captured(1));
        return pids;
    }
    bool becomes(const QStringList &path) const
    {
        return DXWait::until([&] { return find(path).isValid(); });
    }
    QString childrenOf(const QStringList &path) const
    {
        const QModelIndex index = find(path);
        QStringList names;
        for (int row = 0; row < tree().model()->rowCount(index); ++row)
            names += tree().model()->index(row, 0, index).data().toString();
        return names.join(u' ');
    }

    static inline std::unique_ptr<PostgresCluster> s_cluster;
};

// Who logs in with a code that is good once is not asked for another one to see the tree.
TEST_F(OpenConnection, showsItsTreeOverTheConnectionThatWasTried)
{
    QStringList before = logins();
    const auto expectUsed = [&before] {
        const QStringList since = logins().sliced(before.size());
        ASSERT_FALSE(since.isEmpty());
        const QString ran = s_cluster->psql(
            u"SELECT query FROM pg_stat_activity WHERE pid = %1"_qs.arg(since.constFirst()));
        EXPECT_FALSE(ran.isEmpty()) << "It was closed.";
        EXPECT_NE(ran, u"SELECT version()"_qs) << "Nobody took it.";
    };
    connectWith(newConnection());
    ASSERT_TRUE(becomes({u"Tea"_qs, u"postgres"_qs, u"Tables"_qs, u"goods"_qs}));
    expectUsed();
    // A tab's is nobody else's.
    const QStringList others = logins();
    ASSERT_TRUE(run(u"SELECT pg_backend_pid()"_qs));
    EXPECT_FALSE(others.contains(cells(0)));

    window().actions()[ActionSet::Id::Disconnect]->trigger();
    ASSERT_TRUE(DXWait::until([] {
        return s_cluster->psql(u"SELECT 1 FROM pg_stat_activity WHERE usename = 'clerk'"_qs)
            .isEmpty();
    }));
    press(Qt::Key_W, Qt::ControlModifier);
    auto *const list = window().findChild<DXSavedConnectionsView *>()->findChild<QTreeView *>();
    ASSERT_TRUE(DXWait::until([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
    before = logins();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(becomes({u"Tea"_qs, u"postgres"_qs, u"Tables"_qs, u"goods"_qs}));
    expectUsed();
}

TEST_F(OpenConnection, outlivesItsTunnel)
{
    const TestSshServer ssh;
    TestEnvironment environment;
    const QString configuration =
        u"Host bastion\n    HostName 127.0.0.1\n    Port %1\n"
        "    User %2\n    IdentityFile \"%3\"\nInclude \"%4\"\n"_qs.arg(
            QString::number(ssh.port()), ssh.username(), ssh.keyFile(), ssh.configurationFile());
    environment.set("PATH", ssh.programFolder(configuration.toUtf8()).toLocal8Bit() + ':'
                                + qgetenv("PATH"));
    const auto cut = [] {
        const QList<qint64> clients = TestSshServer::clientsOf(getpid());
        EXPECT_THAT(clients, testing::Not(testing::IsEmpty()));
        for (const qint64 client : clients)
            ::kill(static_cast<pid_t>(client), SIGKILL);
        EXPECT_TRUE(DXWait::until([&clients] {
            const QList<qint64> left = TestSshServer::clientsOf(getpid());
            return std::ranges::none_of(clients,
                                        [&left](qint64 pid) { return left.contains(pid); });
        }));
    };
    QWidget *const dialog = newConnection();
    click<QCheckBox>(dialog, u"Connect through an SSH tunnel"_qs);
    type<QLineEdit>(dialog, u"SSH server"_qs, u"bastion"_qs);
    connectWith(dialog);
    ASSERT_TRUE(run(u"SELECT 1"_qs));
    EXPECT_EQ(cells(0), u"1"_qs) << qPrintable(messages());
    EXPECT_TRUE(becomes({u"Tea"_qs, u"postgres"_qs}));

    cut();
    ASSERT_TRUE(run(u"SELECT 2"_qs));
    EXPECT_EQ(cells(0), u"2"_qs) << qPrintable(messages());
    EXPECT_EQ(messages().count(u"made anew"), 1);
    cut();
    EXPECT_TRUE(becomes({u"Tea"_qs, u"postgres"_qs, u"Tables"_qs, u"goods"_qs}));

    ASSERT_TRUE(run(u"SELECT 3"_qs));
    ASSERT_TRUE(start(*s_cluster, u"SELECT pg_sleep(600)"_qs));
    cut();
    ASSERT_TRUE(becomesIdle());
    EXPECT_EQ(messages().count(u"The SSH tunnel through bastion broke"), 1);
    EXPECT_FALSE(messages().contains(u"server closed")) << qPrintable(messages());
    ASSERT_TRUE(run(u"SELECT 4"_qs));
    EXPECT_EQ(cells(0), u"4"_qs) << qPrintable(messages());
}

TEST_F(OpenConnection, groupsItsTreeAsIsChosen)
{
    connectWith(newConnection());
    const QStringList flat{u"Tea"_qs, u"postgres"_qs, u"Tables"_qs, u"goods"_qs};
    const QStringList grouped{u"Tea"_qs, u"postgres"_qs, u"clerk"_qs, u"Tables"_qs, u"invoice"_qs};
    const QStringList database = flat.first(2);
    ASSERT_TRUE(becomes(flat));
    tree().setCurrentIndex(find(flat));
    QWidget *const dialog = editConnection();
    ASSERT_TRUE(dialog);

    choose(dialog, true);
    EXPECT_TRUE(becomes(grouped));
    EXPECT_EQ(childrenOf(database), u"clerk public"_qs);
    EXPECT_EQ(tree().currentIndex().data(), u"postgres"_qs);
    // What was unfolded and selected is so again.
    choose(dialog, false);
    EXPECT_TRUE(DXWait::until(
        [this] { return tree().currentIndex().data().toString().contains(u"goods"); }));
    EXPECT_EQ(childrenOf(database),
              u"Tables Views Materialized Views Functions Types Sequences"_qs);

    // The list of schemas comes when nobody wants it any more.
    choose(dialog, true);
    choose(dialog, false);
    choose(dialog, true);
    choose(dialog, false);
    EXPECT_TRUE(becomes(flat));
    EXPECT_EQ(childrenOf(database),
              u"Tables Views Materialized Views Functions Types Sequences"_qs);
    choose(dialog, true);
    EXPECT_TRUE(becomes(grouped));
    EXPECT_EQ(childrenOf(database), u"clerk public"_qs);
    QTest::keyClick(dialog, Qt::Key_Escape);
}

TEST_F(OpenConnection, isReplacedByWhatWasMadeOfIt)
{
    QWidget *dialog = newConnection();
    if (named<QCheckBox>(dialog, u"Remember"_qs)->isChecked())
        click<QCheckBox>(dialog, u"Remember"_qs);
    connectWith(dialog);
    ASSERT_TRUE(becomes({u"Tea"_qs, u"postgres"_qs}));

    // Once more from the list, which does not know the password.
    press(Qt::Key_W, Qt::ControlModifier);
    auto *const list = window().findChild<DXSavedConnectionsView *>()->findChild<QTreeView *>();
    ASSERT_TRUE(DXWait::until([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(DXWait::until([this] { return window().documents().current() != nullptr; }));
    ASSERT_TRUE(run(u"SELECT 1"_qs));
    EXPECT_EQ(cells(0), u"1"_qs) << qPrintable(messages());

    dialog = editConnection();
    ASSERT_TRUE(dialog);
    type<QLineEdit>(dialog, u"Name of the connection"_qs, u"Wine"_qs);
    type<QLineEdit>(dialog, u"Database"_qs, u"cellar"_qs);
    type<QLineEdit>(dialog, u"Password"_qs, u"tea & biscuits"_qs);
    connectWith(dialog);
    EXPECT_EQ(window().connections().open().size(), 1);
    EXPECT_TRUE(becomes({u"Wine"_qs, u"cellar"_qs}));
    EXPECT_EQ(tree().model()->rowCount(), 1);
    ASSERT_TRUE(run(u"SELECT current_database()"_qs));
    EXPECT_EQ(cells(0), u"cellar"_qs);

    // Another connection leaves this one's tree as it is.
    ASSERT_TRUE(becomes({u"Wine"_qs, u"cellar"_qs, u"Tables"_qs}));
    window().openArguments({uri(PostgresCluster::shared())});
    EXPECT_EQ(tree().model()->rowCount(), 2);
    EXPECT_TRUE(DXWait::until([this] {
        const QModelIndex root = tree().model()->index(0, 0);
        return tree().isExpanded(tree().model()->index(0, 0, root));
    }));
}

} // namespace
