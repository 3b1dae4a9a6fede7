// SPDX-FileCopyrightText: 2026 The Dabro developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/connecting/PostgresConnectionStringReader.h"

#include "client/secrets/DXSecurityBookmarkHelper.h"
#include "driver/PostgresDatabaseConnectionDetails.h"
#include "support/PrintQt.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace
{

using Details = PostgresDatabaseConnectionDetails;
using Texts = QMap<QString, QString>;

/// Runs each test without any of libpq's variables, and with a service file of its own.
class PostgresConnectionStringReaderTest : public testing::Test
{
protected:
    PostgresConnectionStringReaderTest()
    {
        const QStringList names = m_before.keys();
        for (const QString &name : names) {
            if (name.startsWith(QLatin1String("PG")))
                qunsetenv(name.toLocal8Bit().constData());
        }
        QFile services(m_folder.filePath(QStringLiteral("services")));
        EXPECT_TRUE(services.open(QFile::WriteOnly));
        services.write("# services\n[shop]\nhost=shop.example\nport=6000\nuser=seller\n"
                       "application_name=till\nsslmode=require\n"
                       "[slow]\nhost=slow.example\nconnect_timeout=7\n"
                       "ssl_max_protocol_version=TLSv1.2\n"
                       "[locked]\nhost=locked.example\nsslpassword=hunter2\n"
                       "[other]\nhost=other.example\npassword=o'p\n");
        set("PGSERVICEFILE", services.fileName());
    }
    void TearDown() override
    {
        for (const QByteArray &name : m_set)
            qunsetenv(name.constData());
        const QStringList names = m_before.keys();
        for (const QString &name : names)
            qputenv(name.toLocal8Bit().constData(), m_before.value(name).toLocal8Bit());
    }

    void set(const QByteArray &name, const QString &value)
    {
        m_set.append(name);
        qputenv(name.constData(), value.toLocal8Bit());
    }
    std::shared_ptr<Details> read(const char *text)
    {
        DXError error;
        const auto details = PostgresConnectionStringReader::read(QString::fromUtf8(text), &error);
        EXPECT_TRUE(details) << text << ": " << error.description().toStdString();
        return details ? details : std::make_shared<Details>();
    }
    QString refusal(const char *text)
    {
        DXError error;
        EXPECT_FALSE(PostgresConnectionStringReader::read(QString::fromUtf8(text), &error)) << text;
        EXPECT_TRUE(error) << text;
        return error.description();
    }
    QString pathOf(const QString &token)
    {
        return DXSecurityBookmarkHelper::sharedInstance().loadSecurePath(token).toLocalFile();
    }

private:
    const QProcessEnvironment m_before = QProcessEnvironment::systemEnvironment();
    QList<QByteArray> m_set;
    QTemporaryDir m_folder;
};

TEST_F(PostgresConnectionStringReaderTest, readsUrisAndPairs)
{
    struct Case
    {
        const char *text;
        const char *description;
        const char *password;
    };
    for (const auto &[text, description, password] : std::initializer_list<Case>{
             {"postgres://dba:p%40%20w@db1:5433/shop", "dba@@db1:5433 - shop", "p@ w"},
             {"postgresql://dba@/shop?host=/run/pg", "dba@@/run/pg:5432 - shop", nullptr},
             {"postgres://dba@[::1]:99", "dba@@::1:99", nullptr},
             {"host=db1 user='d b a' password='it\\'s'", "d b a@@db1:5432", "it's"},
             {"user=dba host=a,b port=7,7 dbname=dba", "dba@@a,b:7 - dba", nullptr},
             {"user=dba", "dba@@:5432", nullptr},
             {"user=dba dbname=''", "dba@@:5432", nullptr},
             {"user=größe dbname=日本", "größe@@:5432 - 日本", nullptr},
         }) {
        const auto details = read(text);
        EXPECT_EQ(details->description(), QString::fromUtf8(description)) << text;
        EXPECT_EQ(details->password(), QString::fromUtf8(password)) << text;
        EXPECT_EQ(details->password().isNull(), !password) << text;
        EXPECT_FALSE(details->sslDetails()) << text;
        EXPECT_TRUE(details->connectionSessionPreferences().isEmpty()) << text;
    }
}

TEST_F(PostgresConnectionStringReaderTest, fillsFromTheEnvironmentAndLeavesTheRestThere)
{
    set("PGHOST", QStringLiteral("env.example"));
    set("PGPORT", QStringLiteral("7777"));
    set("PGUSER", QStringLiteral("envuser"));
    set("PGPASSWORD", QStringLiteral("secret"));
    set("PGDATABASE", QStringLiteral("envdb"));
    set("PGSSLMODE", QStringLiteral("verify-full"));
    set("PGCONNECT_TIMEOUT", QStringLiteral("9"));
    set("PGTARGETSESSIONATTRS", QStringLiteral("primary"));
    set("PGSSLMAXPROTOCOLVERSION", QStringLiteral("TLSv1.2"));
    set("PGOPTIONS", QStringLiteral("-d 2"));
    set("PGAPPNAME", QStringLiteral("env"));
    set("PGCLIENTENCODING", QStringLiteral("LATIN1"));
    const auto details = read("");
    EXPECT_EQ(details->description(), QStringLiteral("envuser@@env.example:7777 - envdb"));
    EXPECT_EQ(details->password(), QStringLiteral("secret"));
    ASSERT_TRUE(details->sslDetails());
    EXPECT_EQ(details->sslDetails()->sslMode(), QStringLiteral("verify-full"));
    EXPECT_TRUE(details->connectionSessionPreferences().isEmpty());
    EXPECT_TRUE(details->connectionParameters().isEmpty());

    const auto given = read("postgres://me@there:1/mine?sslmode=prefer&connect_timeout=9"
                            "&ssl_max_protocol_version=TLSv1.2");
    EXPECT_EQ(given->connectionParameters(),
              (Texts{{QStringLiteral("connect_timeout"), QStringLiteral("9")},
                     {QStringLiteral("ssl_max_protocol_version"), QStringLiteral("TLSv1.2")}}));
    EXPECT_EQ(given->description(), QStringLiteral("me@@there:1 - mine"));
    EXPECT_EQ(given->sslDetails()->sslMode(), QStringLiteral("prefer"));

    set("PGPASSWORD", QStringLiteral("back\\slash"));
    EXPECT_TRUE(read("")->password().isNull()) << "libpq finds it where it is";
}

TEST_F(PostgresConnectionStringReaderTest, expandsServices)
{
    const auto shop = read("service=shop user=boss");
    EXPECT_EQ(shop->description(), QStringLiteral("boss@@shop.example:6000"));
    EXPECT_EQ(shop->sslDetails()->sslMode(), QStringLiteral("require"));
    EXPECT_EQ(shop->connectionSessionPreferences(),
              (Texts{{QStringLiteral("application_name"), QStringLiteral("'till'")}}));
    EXPECT_EQ(read("postgres://u@/?service=other")->password(), QStringLiteral("o'p"));

    EXPECT_THAT(refusal("service=nowhere").toStdString(), testing::HasSubstr("\"nowhere\""));
    EXPECT_EQ(read("service=slow connect_timeout=8")->connectionParameters(),
              (Texts{{QStringLiteral("connect_timeout"), QStringLiteral("8")},
                     {QStringLiteral("ssl_max_protocol_version"), QStringLiteral("TLSv1.2")}}));
    const std::string locked = refusal("service=locked").toStdString();
    EXPECT_THAT(locked, testing::HasSubstr("\"sslpassword\""));
    EXPECT_THAT(locked, testing::HasSubstr("\"locked\""));
    EXPECT_THAT(locked, testing::HasSubstr("PGSERVICE"));
    set("PGSERVICE", QStringLiteral("locked"));
    EXPECT_EQ(read("user=u")->description(), QStringLiteral("u@@locked.example:5432"));
    set("PGSERVICE", QStringLiteral("slow"));
    EXPECT_TRUE(read("user=u")->connectionParameters().isEmpty()) << "libpq finds it there";
}

TEST_F(PostgresConnectionStringReaderTest, fillsTlsOnceAnyOfItIsGiven)
{
    const auto details = read("user=u sslcert=client.crt sslkey=/keys/client.key "
                              "sslrootcert=/ca/root.crt sslcrl=/ca/root.crl sslcompression=1");
    const auto ssl = details->sslDetails();
    ASSERT_TRUE(ssl);
    EXPECT_EQ(ssl->sslMode().constData(), PostgresSSLDetails::modes()[2].constData());
    EXPECT_EQ(pathOf(ssl->clientCertificate()),
              QDir::current().absoluteFilePath(QStringLiteral("client.crt")));
    EXPECT_EQ(pathOf(ssl->clientKeyFile()), QStringLiteral("/keys/client.key"));
    EXPECT_EQ(pathOf(ssl->serverRootCertificate()), QStringLiteral("/ca/root.crt"));
    EXPECT_EQ(pathOf(ssl->serverRevocationList()), QStringLiteral("/ca/root.crl"));
    EXPECT_TRUE(ssl->sslCompression());

    EXPECT_TRUE(read("user=u sslmode=prefer")->sslDetails());
    EXPECT_THAT(refusal("sslcrl=/ca/root.crl").toStdString(), testing::HasSubstr("sslrootcert"));
}

TEST_F(PostgresConnectionStringReaderTest, turnsSettingsIntoSessionPreferences)
{
    EXPECT_EQ(read("postgres://u@h/?application_name=it%27s&client_encoding=UTF8"
                   "&options=-c%20search_path%3Da,b%20--work-mem%3D1MB")
                  ->connectionSessionPreferences(),
              (Texts{{QStringLiteral("application_name"), QStringLiteral("'it''s'")},
                     {QStringLiteral("search_path"), QStringLiteral("'a', 'b'")},
                     {QStringLiteral("work_mem"), QStringLiteral("'1MB'")}}));
    EXPECT_EQ(read("user=u fallback_application_name=late")->connectionSessionPreferences(),
              (Texts{{QStringLiteral("application_name"), QStringLiteral("'late'")}}));
    EXPECT_EQ(
        read("application_name=a fallback_application_name=b")->connectionSessionPreferences(),
        (Texts{{QStringLiteral("application_name"), QStringLiteral("'a'")}}));
}

TEST_F(PostgresConnectionStringReaderTest, keepsWhatElseConnectingTakes)
{
    EXPECT_EQ(
        read("postgres://u:p@h/d?sslmode=require&channel_binding=require&gssencmode=disable"
             "&target_session_attrs=read-write&keepalives_idle=5&sslsni=0&krbsrvname=it%27s"
             "&hostaddr=10.0.0.1&ssl_min_protocol_version=TLSv1.3&requirepeer=&passfile=p")
            ->connectionParameters(),
        (Texts{{QStringLiteral("channel_binding"), QStringLiteral("require")},
               {QStringLiteral("gssencmode"), QStringLiteral("disable")},
               {QStringLiteral("hostaddr"), QStringLiteral("10.0.0.1")},
               {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
               {QStringLiteral("krbsrvname"), QStringLiteral("it's")},
               {QStringLiteral("passfile"), QDir::current().absoluteFilePath(QStringLiteral("p"))},
               {QStringLiteral("ssl_min_protocol_version"), QStringLiteral("TLSv1.3")},
               {QStringLiteral("sslsni"), QStringLiteral("0")},
               {QStringLiteral("target_session_attrs"), QStringLiteral("read-write")}}));
    const auto numbers = read("hostaddr=10.0.0.1 user=u");
    EXPECT_EQ(numbers->description(), QStringLiteral("u@@10.0.0.1:5432"));
    EXPECT_TRUE(numbers->connectionParameters().isEmpty());
}

TEST_F(PostgresConnectionStringReaderTest, refusesWhatItCannotReadOrCarry)
{
    struct Case
    {
        const char *text;
        const char *named;
    };
    for (const auto &[text, named] : std::initializer_list<Case>{
             {"host=a,b hostaddr=10.0.0.1,10.0.0.2", "PGHOSTADDR"},
             {"hostaddr=10.0.0.1,10.0.0.2", "PGHOSTADDR"},
             {"host=h hostaddr=there", "\"there\""},
             {"sslpassword=p", "Leave it out"},
             {"connect_timeout=soon", "\"connect_timeout\""},
             {"keepalives=no", "\"no\""},
             {"gssencmode=some", "\"some\""},
             {"channel_binding=some", "\"some\""},
             {"target_session_attrs=some", "\"some\""},
             {"ssl_max_protocol_version=some", "\"some\""},
             {"ssl_min_protocol_version=TLSv1.3 ssl_max_protocol_version=TLSv1.2", "range"},
             {"replication=database", "\"replication\""},
             {"options='-d 2'", "\"-d\""},
             {"client_encoding=LATIN1", "client_encoding"},
             {"sslmode=some", "\"some\""},
             {"host=a,b port=1,2", "\"1,2\""},
             {"port=0", "\"0\""},
             {"port=65536", "\"65536\""},
             {"port=x", "\"x\""},
             {"host=a,b port=1,1,1", "3"},
             {"dbname='a\\' hostaddr=\\'10.0.0.1'", "\"dbname\""},
             {"dbname='a\\' sslmode=disable'", "\"dbname\""},
             {"user='a\\\\'", "\"user\""},
             {"password='a\\\\b'", "PGPASSWORD"},
             {"shop", "\"shop\""},
             {"postgres://h/?colour=red", "\"colour\""},
         })
        EXPECT_THAT(refusal(text).toStdString(), testing::HasSubstr(named)) << text;
}

TEST_F(PostgresConnectionStringReaderTest, neverTellsThePassword)
{
    for (const char *text :
         {"host=h password=my hunter2", "password = hunter2 hunter2x", "postgres://u:hunter2%zz@h/",
          "postgres://h/?password=hunter2%zz", "password=hunter2 sslpassword=1",
          "sslpassword=hunter2", "password='hunter2\\\\'", "postgres://u:hunter2@h:x/"})
        EXPECT_THAT(refusal(text).toStdString(), testing::Not(testing::HasSubstr("hunter2")))
            << text;
}

} // namespace
