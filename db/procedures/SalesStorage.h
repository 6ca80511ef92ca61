#pragma once

// The storage that sold goods leave: the main storage, id 1 of the storage list the schema seeds.
// Picking documents name no storage of their own, so their audit ships from it; other audits of
// goods that go out to customers take from the same storage.
namespace SalesStorage {
inline constexpr int id = 1;
}
