/*
 * Maps each reason a room connection failed to the Portuguese sentence the attendant reads, keyed
 * only by the failure value.
 */
#include "roomfailure.h"

namespace quorvel {

QString describe(RoomFailure failure)
{
    switch (failure) {
    // None gives no message: there is nothing to report.
    case RoomFailure::None: return {};
    case RoomFailure::HostNotFound: return QStringLiteral("O servidor da sala não foi encontrado: confira o nome em Servidor.");
    case RoomFailure::Unreachable:
        return QStringLiteral("O servidor da sala não atendeu: ele pode estar desligado, a porta pode estar errada ou a rede fora do ar.");
    case RoomFailure::NotAuthorized: return QStringLiteral("O servidor da sala recusou o usuário ou a senha.");
    case RoomFailure::TlsRefused:
        return QStringLiteral("A conexão segura (TLS) foi recusada: o certificado do servidor não confere com a CA configurada ou com o nome do servidor.");
    case RoomFailure::CertificateMissing:
        return QStringLiteral("O certificado da sala não foi encontrado: confira o arquivo em CA. Sem ele nada é enviado ao servidor.");
    case RoomFailure::NoAnswer: return QStringLiteral("O servidor da sala não respondeu a tempo.");
    case RoomFailure::ConnectionLost: return QStringLiteral("A conexão com o servidor da sala caiu.");
    case RoomFailure::IdInUse:
        return QStringLiteral("Outro PC entrou na sala com a mesma identificação deste (uma pasta do Quorvel copiada de um PC "
                              "para outro?).");
    // Other breaks out of the switch instead of returning, so it shares the generic sentence below
    // with any value the switch does not name.
    case RoomFailure::Other: break;
    }
    return QStringLiteral("Não foi possível falar com o servidor da sala.");
}

} // namespace quorvel
