-- The outbox of text messages: shipping notices queued by the upload run (sort 0) and advertising
-- messages queued by the audit of an SMS document (sort 1). The sms terminal sends the rows in seq
-- order, deletes a row once sent and counts the failed attempts of the others.
create table zu_sms_send (
  seq {{IDENTITY}},
  mobile varchar(50),
  content varchar(250),
  sendtime {{TIMESTAMP}},
  sort integer default 0,
  send_count integer default 0
);

-- What the sms terminal sent, one row per message.
create table zu_sms_send_log (
  id {{IDENTITY}},
  mobile varchar(50),
  content varchar(250),
  sendtime {{TIMESTAMP}},
  sort integer default 0
);
