#pragma once
// A client signed in to a running stand-in service: the request layer points
// at it (key, media host, tokens kept under `tokenDir`) and holds the tokens
// of a fresh sign-in.
#include <QString>

class ServiceProcess;

// False when the service refused the sign-in.
bool signInClient(const ServiceProcess &service, const QString &tokenDir,
    const QString &phone = QStringLiteral("09120000000"));
