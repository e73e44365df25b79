import { McpConsentController, type McpConsentApi } from './mcpConsentController';

const flush = () => new Promise((r) => setTimeout(r, 0));

function setUp() {
  const reads: Array<{ resolve(value: unknown): void; reject(error: unknown): void }> = [];
  const api = {
    getMcpOAuthRequest: vi.fn(() => new Promise((resolve, reject) => reads.push({ resolve, reject }))),
    decideMcpOAuthRequest: vi.fn(async () => ({ redirect_url: 'http://127.0.0.1:1/cb' })),
  } as unknown as McpConsentApi;
  return { reads, controller: new McpConsentController({ api, requestId: 'req-1', followRedirect: async () => {} }) };
}

const request = (client_name: string) => ({ client_name, redirect_uri: 'http://127.0.0.1:1/cb', scopes: ['study:read', 'cards:write'] });

test.each([
  ['answers after the later one', (r: ReturnType<typeof setUp>['reads']) => r[0].resolve(request('Antigo'))],
  ['fails after the later one answered', (r: ReturnType<typeof setUp>['reads']) => r[0].reject(new Error('Falha'))],
])('the earlier of two reads (strict mode) changes nothing when it %s', async (_name, late) => {
  const { reads, controller } = setUp();
  void controller.load();
  void controller.load();
  reads[1].resolve(request('Agente'));
  await flush();
  late(reads);
  await flush();
  expect(controller.getState()).toMatchObject({ request: { client_name: 'Agente' }, error: null, ticked: ['study:read'] });
});
