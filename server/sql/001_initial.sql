-- Players are known by the id their install made; first sight creates the row.
CREATE TABLE players (
  user_id        TEXT PRIMARY KEY,
  nickname       TEXT NOT NULL DEFAULT '',
  cid            INTEGER NOT NULL DEFAULT -1,
  first_seen_ms  INTEGER NOT NULL,
  last_seen_ms   INTEGER NOT NULL,
  last_signature TEXT NOT NULL DEFAULT ''
);

-- Every accepted upload once per (user_id, match_id). lock_string is '' when the run may be
-- served as an opponent, else why not; points is what it added to its day.
CREATE TABLE uploads (
  id               INTEGER PRIMARY KEY,
  user_id          TEXT NOT NULL,
  match_id         TEXT NOT NULL,
  received_ms      INTEGER NOT NULL,
  protocol_version INTEGER NOT NULL,
  match_stage      INTEGER NOT NULL,
  min_equip_stage  INTEGER NOT NULL,
  max_equip_stage  INTEGER NOT NULL,
  cid              INTEGER NOT NULL,
  user_ip          TEXT NOT NULL,
  lock_string      TEXT NOT NULL,
  points           INTEGER NOT NULL DEFAULT 0,
  day              TEXT NOT NULL,
  record_json      TEXT NOT NULL,
  UNIQUE (user_id, match_id)
);
CREATE INDEX uploads_pool ON uploads (match_stage, protocol_version, lock_string, received_ms);

-- Opponents handed out, so an upload's victory can be checked against the runs it could beat.
CREATE TABLE issues (
  id                INTEGER PRIMARY KEY,
  user_id           TEXT NOT NULL,
  match_stage       INTEGER NOT NULL,
  opponent_match_id TEXT NOT NULL,
  opponent_last_t   REAL NOT NULL,
  opponent_last_hp  INTEGER NOT NULL,
  issued_ms         INTEGER NOT NULL
);
CREATE INDEX issues_by_user ON issues (user_id, issued_ms);

-- A player's points per ranking day; reached_ms orders equal scores (earlier first).
CREATE TABLE day_scores (
  day        TEXT NOT NULL,
  user_id    TEXT NOT NULL,
  score      INTEGER NOT NULL,
  victories  INTEGER NOT NULL,
  reached_ms INTEGER NOT NULL,
  PRIMARY KEY (day, user_id)
);
CREATE INDEX day_scores_order ON day_scores (day, score DESC, reached_ms, user_id);

CREATE TABLE country_scores (
  day   TEXT NOT NULL,
  cid   INTEGER NOT NULL,
  score INTEGER NOT NULL,
  PRIMARY KEY (day, cid)
);

CREATE TABLE analytics (
  id               INTEGER PRIMARY KEY,
  received_ms      INTEGER NOT NULL,
  user_id          TEXT NOT NULL,
  analytics_type   INTEGER NOT NULL,
  app_version      TEXT NOT NULL,
  channel          TEXT NOT NULL,
  record_json      TEXT NOT NULL
);
