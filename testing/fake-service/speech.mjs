// Speech for the narrated lessons, made with espeak-ng's Brazilian Portuguese voice. Each text is
// synthesised once per process (the cache outlives resets), so repeated tests stay fast.
import { execFile } from 'node:child_process';

const cache = new Map();

/**
 * The WAV with its RIFF and data sizes set from its real length: espeak-ng writing to a pipe leaves
 * them "unknown" (0x7fffffff), and a player then cannot tell how long the part lasts.
 */
export function withRealSizes(wav) {
  if (wav.length < 44 || wav.toString('ascii', 0, 4) !== 'RIFF' || wav.toString('ascii', 8, 12) !== 'WAVE') return wav;
  const fixed = Buffer.from(wav);
  fixed.writeUInt32LE(fixed.length - 8, 4);
  const data = fixed.indexOf('data', 12, 'ascii');
  if (data > 0) fixed.writeUInt32LE(fixed.length - data - 8, data + 4);
  return fixed;
}

/** The WAV bytes of `text` spoken in pt-BR; rejects when espeak-ng is missing or fails. */
export function speak(text) {
  let bytes = cache.get(text);
  if (!bytes) {
    bytes = new Promise((resolve, reject) => {
      execFile('espeak-ng', ['-v', 'pt-br', '-s', '165', '--stdout', text], { encoding: 'buffer', maxBuffer: 32 * 1024 * 1024 }, (error, stdout) => {
        if (error) reject(new Error(`espeak-ng falhou: ${error.message}`));
        else resolve(withRealSizes(stdout));
      });
    });
    cache.set(text, bytes);
    bytes.catch(() => cache.delete(text));
  }
  return bytes;
}
