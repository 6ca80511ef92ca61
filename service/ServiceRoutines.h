#pragma once

class DownService;

// Fills the service's routine slots with the download and upload routines and the listing check.
// Each run gets routine objects of its own: they keep prepared statements, which belong to one run.
class ServiceRoutines
{
public:
    static void install(DownService &service);
};
