// A desktop notification server for a test's private D-Bus session, in Node alone: it speaks just
// enough of the D-Bus wire protocol to own org.freedesktop.Notifications and answer its methods,
// and appends one JSON line per Notify call ({app_name, summary, body}) to the file named as its
// only argument. Prints "ready" once the name is owned.
//
//   DBUS_SESSION_BUS_ADDRESS=unix:path=... node notification-listener.mjs notifications.jsonl
import net from 'node:net';
import { appendFileSync } from 'node:fs';

const NAME = 'org.freedesktop.Notifications';
const PATH = '/org/freedesktop/Notifications';
const logPath = process.argv[2];

const CALL = 1;
const RETURN = 2;
const ERROR = 3;
const NO_REPLY_EXPECTED = 0x1;
const FIELD = { path: 1, interface: 2, member: 3, errorName: 4, replySerial: 5, destination: 6, sender: 7, signature: 8 };
const FIELD_TYPE = { 1: 'o', 2: 's', 3: 's', 4: 's', 5: 'u', 6: 's', 7: 's', 8: 'g' };

class Writer {
  constructor() {
    this.bytes = [];
  }
  align(n) {
    while (this.bytes.length % n) this.bytes.push(0);
  }
  byte(v) {
    this.bytes.push(v & 0xff);
  }
  u32(v) {
    this.align(4);
    const b = Buffer.alloc(4);
    b.writeUInt32LE(v >>> 0);
    this.bytes.push(...b);
  }
  string(s) {
    const b = Buffer.from(s, 'utf8');
    this.u32(b.length);
    this.bytes.push(...b, 0);
  }
  signature(s) {
    const b = Buffer.from(s, 'ascii');
    this.byte(b.length);
    this.bytes.push(...b, 0);
  }
  value(type, v) {
    if (type === 'u') this.u32(v);
    else if (type === 'g') this.signature(v);
    else this.string(v); // s, o
  }
  stringArray(items) {
    this.u32(0);
    const at = this.bytes.length - 4;
    const start = this.bytes.length; // strings need no padding after the length
    for (const s of items) this.string(s);
    const len = this.bytes.length - start;
    const b = Buffer.alloc(4);
    b.writeUInt32LE(len);
    for (let i = 0; i < 4; i += 1) this.bytes[at + i] = b[i];
  }
  buffer() {
    return Buffer.from(this.bytes);
  }
}

let serial = 0;
function message(type, fields, signature, writeBody) {
  const body = new Writer();
  if (writeBody) writeBody(body);
  const bodyBytes = body.buffer();
  const w = new Writer();
  w.byte('l'.charCodeAt(0));
  w.byte(type);
  w.byte(0);
  w.byte(1);
  w.u32(bodyBytes.length);
  w.u32((serial += 1));
  const all = { ...fields };
  if (signature) all.signature = signature;
  // The header fields: an array of (code, variant) structs.
  w.u32(0);
  const lenAt = w.bytes.length - 4;
  w.align(8);
  const start = w.bytes.length;
  for (const [key, value] of Object.entries(all)) {
    const code = FIELD[key];
    w.align(8);
    w.byte(code);
    w.signature(FIELD_TYPE[code]);
    w.value(FIELD_TYPE[code], value);
  }
  const len = Buffer.alloc(4);
  len.writeUInt32LE(w.bytes.length - start);
  for (let i = 0; i < 4; i += 1) w.bytes[lenAt + i] = len[i];
  w.align(8);
  return Buffer.concat([w.buffer(), bodyBytes]);
}

class Reader {
  constructor(buf, pos = 0) {
    this.buf = buf;
    this.pos = pos;
  }
  align(n) {
    this.pos = Math.ceil(this.pos / n) * n;
  }
  byte() {
    return this.buf[this.pos++];
  }
  u32() {
    this.align(4);
    const v = this.buf.readUInt32LE(this.pos);
    this.pos += 4;
    return v;
  }
  string() {
    const len = this.u32();
    const s = this.buf.toString('utf8', this.pos, this.pos + len);
    this.pos += len + 1;
    return s;
  }
  signature() {
    const len = this.byte();
    const s = this.buf.toString('ascii', this.pos, this.pos + len);
    this.pos += len + 1;
    return s;
  }
  value(type) {
    if (type === 'u' || type === 'i') return this.u32();
    if (type === 'g') return this.signature();
    if (type === 'y') return this.byte();
    return this.string();
  }
}

function parse(buf) {
  const r = new Reader(buf);
  r.byte(); // endianness: the bus speaks little-endian to a little-endian client
  const type = r.byte();
  const flags = r.byte();
  r.byte();
  const bodyLength = r.u32();
  const messageSerial = r.u32();
  const fieldsLength = r.u32();
  r.align(8);
  const end = r.pos + fieldsLength;
  const fields = {};
  while (r.pos < end) {
    r.align(8);
    const code = r.byte();
    const sig = r.signature();
    fields[code] = r.value(sig);
  }
  r.pos = end;
  r.align(8);
  return { type, flags, serial: messageSerial, fields, body: new Reader(buf.subarray(0, r.pos + bodyLength), r.pos) };
}

const address = process.env.DBUS_SESSION_BUS_ADDRESS ?? '';
const path = /unix:path=([^,;]+)/.exec(address)?.[1];
const abstract = /unix:abstract=([^,;]+)/.exec(address)?.[1];
if (!path && !abstract) {
  console.error(`unsupported bus address: ${address}`);
  process.exit(2);
}
const socket = net.connect(path ?? `\0${abstract}`);
let pending = Buffer.alloc(0);
let authenticated = false;
const waiting = new Map(); // serial → handler of the reply

function call(member, signature, writeBody, onReply) {
  const msg = message(CALL, { path: '/org/freedesktop/DBus', interface: 'org.freedesktop.DBus', member, destination: 'org.freedesktop.DBus' }, signature, writeBody);
  waiting.set(serial, onReply);
  socket.write(msg);
}

function reply(to, signature, writeBody) {
  socket.write(message(RETURN, { replySerial: to.serial, destination: to.fields[FIELD.sender] }, signature, writeBody));
}

function refuse(to) {
  socket.write(message(ERROR, { replySerial: to.serial, destination: to.fields[FIELD.sender], errorName: 'org.freedesktop.DBus.Error.UnknownMethod' }, 's', (w) => w.string('Unknown method')));
}

let nextId = 0;
function onCall(msg) {
  const member = msg.fields[FIELD.member];
  const iface = msg.fields[FIELD.interface];
  const wantsReply = !(msg.flags & NO_REPLY_EXPECTED);
  if (iface && iface !== NAME) return wantsReply && refuse(msg);
  if (member === 'Notify') {
    const b = msg.body;
    const appName = b.string();
    b.u32();
    b.string();
    const summary = b.string();
    const body = b.string();
    appendFileSync(logPath, `${JSON.stringify({ app_name: appName, summary, body })}\n`);
    nextId += 1;
    if (wantsReply) reply(msg, 'u', (w) => w.u32(nextId));
  } else if (member === 'GetCapabilities') {
    if (wantsReply) reply(msg, 'as', (w) => w.stringArray(['body']));
  } else if (member === 'GetServerInformation') {
    if (wantsReply) reply(msg, 'ssss', (w) => ['e2e-listener', 'quillmark-tests', '1', '1.2'].forEach((s) => w.string(s)));
  } else if (member === 'CloseNotification') {
    if (wantsReply) reply(msg);
  } else if (wantsReply) {
    refuse(msg);
  }
}

function onMessages() {
  for (;;) {
    if (pending.length < 16) return;
    const fieldsLength = pending.readUInt32LE(12);
    const total = Math.ceil((16 + fieldsLength) / 8) * 8 + pending.readUInt32LE(4);
    if (pending.length < total) return;
    const msg = parse(pending.subarray(0, total));
    pending = pending.subarray(total);
    if (msg.type === CALL) onCall(msg);
    else if (msg.type === RETURN || msg.type === ERROR) {
      const handler = waiting.get(msg.fields[FIELD.replySerial]);
      waiting.delete(msg.fields[FIELD.replySerial]);
      handler?.(msg);
    }
  }
}

socket.on('connect', () => {
  const uid = Buffer.from(String(process.getuid())).toString('hex');
  socket.write(Buffer.concat([Buffer.from([0]), Buffer.from(`AUTH EXTERNAL ${uid}\r\n`)]));
});

socket.on('data', (data) => {
  pending = Buffer.concat([pending, data]);
  if (!authenticated) {
    const line = pending.indexOf('\r\n');
    if (line < 0) return;
    const text = pending.toString('ascii', 0, line);
    pending = pending.subarray(line + 2);
    if (!text.startsWith('OK ')) {
      console.error(`authentication refused: ${text}`);
      process.exit(1);
    }
    authenticated = true;
    socket.write('BEGIN\r\n');
    call('Hello', '', null, () => {
      call('RequestName', 'su', (w) => {
        w.string(NAME);
        w.u32(0x4); // DO_NOT_QUEUE
      }, (answer) => {
        const code = answer.type === RETURN ? answer.body.u32() : 0;
        if (code !== 1) {
          console.error(`could not own ${NAME} (${code})`);
          process.exit(1);
        }
        console.log('ready');
      });
    });
  }
  onMessages();
});

socket.on('error', (e) => {
  console.error(String(e));
  process.exit(1);
});
socket.on('close', () => process.exit(0));
