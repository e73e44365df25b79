import { applyScopeRule, configSnippet, grantableScopes, grantStatus, isFollowableRedirect, redirectOrigin } from './mcpAccess';

describe('applyScopeRule', () => {
  it.each([
    [['study:read'], 'study', 'delete', true, ['study:delete', 'study:read']],
    [[], 'cards', 'write', true, ['cards:read', 'cards:write']],
    [['study:delete', 'study:read', 'study:write', 'cards:read'], 'study', 'read', false, ['cards:read']],
    [['study:read', 'study:write'], 'study', 'write', false, ['study:read']],
    [['study:read', 'cards:read'], 'cards', 'write', true, ['cards:read', 'cards:write', 'study:read']],
  ])('%j %s:%s %s → %j', (scopes, resource, action, checked, expected) => {
    expect(applyScopeRule(scopes, resource, action, checked)).toEqual(expected);
  });
});

describe('grantableScopes', () => {
  it.each([
    [['study:read', 'notes:read'], ['study:read', 'notes:read'], ['study:read']],
    [['notes:read'], ['notes:read'], []],
    [['study:read', 'cards:read'], ['study:write'], []],
    [['cards:delete', 'cards:read'], ['cards:delete', 'cards:read', 'cards:share'], ['cards:delete', 'cards:read']],
    [['study:admin'], ['study:admin'], []],
  ])('ticked %j, asked %j → %j', (ticked, asked, expected) => {
    expect(grantableScopes(ticked, asked)).toEqual(expected);
  });
});

describe('redirects', () => {
  it.each([
    ['https://agente.example/callback?code=1', true, 'https://agente.example'],
    ['http://127.0.0.1:33418/callback', true, 'http://127.0.0.1:33418'],
    ['http://localhost:9000/cb', true, 'http://localhost:9000'],
    ['http://agente.example/cb', false, 'http://agente.example'],
    ['javascript:alert(1)', false, 'javascript:'],
    ['data:text/html,oi', false, 'data:'],
    ['file:///etc/passwd', false, 'file:'],
    ['agente-local://callback', false, 'agente-local:'],
    ['não é endereço', false, null],
  ])('%s: followed %s, origin %s', (address, followed, origin) => {
    expect(isFollowableRedirect(address)).toBe(followed);
    expect(redirectOrigin(address)).toBe(origin);
  });
});

it('puts the key, or its placeholder, in the configuration', () => {
  const header = (key: string | null) => JSON.parse(configSnippet('https://x/mcp/', key)).mcpServers.quillmark.headers.Authorization;
  expect([header(null), header('qm_123')]).toEqual(['Bearer <SUA_CHAVE>', 'Bearer qm_123']);
  expect(configSnippet('u', null)).toContain('\n  "mcpServers": {\n    "quillmark"');
});

it.each([
  [{ revoked_at: '2026-01-01T00:00:00Z', active: true }, 'Revogado'],
  [{ revoked_at: null, active: true }, 'Ativo'],
  [{ revoked_at: null, active: false }, 'Expirado'],
])('grant %j reads %s', (grant, status) => {
  expect(grantStatus(grant)).toBe(status);
});
