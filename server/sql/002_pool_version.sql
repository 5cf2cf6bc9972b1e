-- Bumped by a process that stores servable runs beside a running server (the seeding), so the
-- server reads its pool of opponents again; the server's own uploads reach its pool directly.
CREATE TABLE pool_version (version INTEGER NOT NULL);
INSERT INTO pool_version (version) VALUES (0);
