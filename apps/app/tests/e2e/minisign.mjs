// Minisign keys and signatures made at run time, for the update round: a key pair never leaves the
// test, and a release archive is signed the way the host's updater checks it (Ed25519 over the
// BLAKE2b-512 hash of the file, then over the signature and the trusted comment).
import crypto from 'node:crypto';

const b64 = (buf) => Buffer.from(buf).toString('base64');

/** A new key: {id, publicKeyLine, privateKey}; publicKeyLine is the bare base64 line of a public key file. */
export function makeKey() {
  const { publicKey, privateKey } = crypto.generateKeyPairSync('ed25519');
  const id = crypto.randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  return { id, privateKey, publicKeyLine: b64(Buffer.concat([Buffer.from('Ed'), id, raw])) };
}

/** The signature file's text for message under key. */
export function sign(key, message, trustedComment = 'timestamp:0\tfile:tallowind') {
  const hash = crypto.createHash('blake2b512').update(message).digest();
  const sig = crypto.sign(null, hash, key.privateKey);
  const global = crypto.sign(null, Buffer.concat([sig, Buffer.from(trustedComment)]), key.privateKey);
  return [
    'untrusted comment: signature from a key made for this test',
    b64(Buffer.concat([Buffer.from('ED'), key.id, sig])),
    `trusted comment: ${trustedComment}`,
    b64(global),
    '',
  ].join('\n');
}
