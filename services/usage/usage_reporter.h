#pragma once
// The usage log as the engine sees it: installed at start-up, so that each
// converted file is reported and each finished file counted by extension.

// Installs the reporter; UninstallUsageReport takes it out again, before
// the account bridge goes at shutdown.
void InstallUsageReport();
void UninstallUsageReport();
