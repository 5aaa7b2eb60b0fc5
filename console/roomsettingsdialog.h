#pragma once

#include "console/consoleroom.h"
#include "core/roomsettings.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

// Configurações → Sala...: the [Sala] section of this PC's QUORVEL.INI, each problem beside
// its field, a connection test, and the file written owner-only on OK. The password is typed
// into a masked field and never shown anywhere else.
class RoomSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `path` is the QUORVEL.INI to edit; `connect` makes the test's temporary transport.
    RoomSettingsDialog(const QString &path, const RoomTransportFactory &connect, QWidget *parent = nullptr);
    ~RoomSettingsDialog() override;

    // Controls, by the window definition.
    QLabel *serverLabel = nullptr;
    QLineEdit *server = nullptr;
    QLabel *serverProblem = nullptr;
    QLabel *portLabel = nullptr;
    QLineEdit *port = nullptr;
    QLabel *portProblem = nullptr;
    QLabel *userLabel = nullptr;
    QLineEdit *user = nullptr;
    QLabel *userProblem = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *password = nullptr;
    QLabel *passwordProblem = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *name = nullptr;
    QLabel *nameProblem = nullptr;
    QLabel *counterLabel = nullptr;
    QLineEdit *counter = nullptr;
    QLabel *counterProblem = nullptr;
    QCheckBox *tls = nullptr;
    QLabel *tlsProblem = nullptr;
    QLabel *caLabel = nullptr;
    QLineEdit *caFile = nullptr;
    QPushButton *browse = nullptr;
    QLabel *caProblem = nullptr;
    QPushButton *test = nullptr;
    QLabel *status = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;

    // The settings as the fields hold them now.
    RoomSettings edited() const;

signals:
    // Written to the file; the dialog then closes.
    void saved(const quorvel::RoomSettings &settings);

protected:
    bool event(QEvent *event) override;

private:
    void createControls();
    void fill(const RoomSettingsRead &read);
    bool showProblems(const QList<RoomSettingsProblem> &problems);
    void save();
    void startTest();
    void testConnection(RoomConnection state, RoomFailure failure);
    void probePlainMqtt(RoomSettings settings);
    void connectForTest(const RoomSettings &settings);
    void dropTestConnection();
    void endTest(const QString &outcome);
    void chooseCaFile();
    void proposePort(bool withTls);

    QString m_path;
    RoomTransportFactory m_connect;
    RoomSettings m_read; // what the fields do not show (the voice) is written back as read
    std::unique_ptr<RoomTransport> m_test;
    RoomSettings m_tested;
    bool m_probingPlain = false; // after a TLS handshake failed: does the port speak plain MQTT?
    QTimer m_testTimeout;
};

} // namespace quorvel
