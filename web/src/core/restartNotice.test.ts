// @vitest-environment node
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { expect, it } from 'vitest';
import { RESTART_QUERY, RESTART_VALUE } from './restartNotice';

it('looks for the query the host puts on the address after a restart', () => {
  const header = readFileSync(resolve(__dirname, '../../../src/page_watch.hpp'), 'utf8');
  expect(/page_restart_notice_query = "([^"]*)"/.exec(header)?.[1]).toBe(`${RESTART_QUERY}=${RESTART_VALUE}`);
});
