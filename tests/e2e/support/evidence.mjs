// Where a failing scenario leaves its evidence: test-output/<tier>-<scenario>/ at the repository root.
import { mkdir, writeFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';

export const OUTPUT_ROOT = fileURLToPath(new URL('../../../test-output/', import.meta.url));

export function slug(text) {
  return text.toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '').slice(0, 80);
}

export async function evidenceDir(tier, name) {
  const dir = join(OUTPUT_ROOT, `${tier}-${slug(name)}`);
  await mkdir(dir, { recursive: true });
  return dir;
}

export async function writeEvidence(dir, file, content) {
  const text = typeof content === 'string' || Buffer.isBuffer(content) ? content : JSON.stringify(content, null, 2);
  await writeFile(join(dir, file), text);
}
