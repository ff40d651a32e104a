#pragma once

#include <QString>
#include <QUrl>

// What the update dialog does with the newer version the service offers.
// On Windows the service's installer is downloaded as "rebato_setup.exe"
// and started. On Linux only a Debian package is downloaded, under the file
// name of its address, and only when dpkg installed the running program:
// the package is then handed to the system's package installer. Any other
// offer (a Windows installer) sends the user to the service's download
// page, and a program that dpkg did not install (a build tree) cannot be
// updated that way, which the dialog says.
struct UpdatePlan
{
    enum Action
    {
        Download,
        OpenDownloadPage,
        NotFromPackage,
    };

    Action action = OpenDownloadPage;
    QString fileName; // for Download: the name it is saved under

    static UpdatePlan forOffer(const QUrl &offer);
    // The same for a program that dpkg did or did not install.
    static UpdatePlan forOffer(const QUrl &offer, bool installedByDpkg);
};

// Whether the running program is a file of the installed "rebato" package,
// as dpkg's database (under $DPKG_ADMINDIR, else /var/lib/dpkg) lists it.
bool runningFromDebianPackage();
