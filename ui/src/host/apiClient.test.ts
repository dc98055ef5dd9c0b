import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { ApiClient, ApiError, apiClient, failureReason, isAuthFailure } from './apiClient';
import { invoke } from './bridge';

vi.mock('./bridge', () => ({ invoke: vi.fn() }));

const invokeMock = vi.mocked(invoke);

function sentArgs(call = 0): Record<string, unknown> {
  const args = invokeMock.mock.calls[call];
  expect(args?.[0]).toBe('api_request');
  return args?.[1] as Record<string, unknown>;
}

describe('ApiClient', () => {
  let client: ApiClient;
  let consoleError: ReturnType<typeof vi.spyOn>;

  beforeEach(() => {
    client = new ApiClient();
    invokeMock.mockReset();
    invokeMock.mockResolvedValue({ success: true, data: { ok: 1 }, error: null });
    consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    consoleError.mockRestore();
  });

  it('is one shared instance that starts without a token', async () => {
    expect(apiClient).toBeInstanceOf(ApiClient);
    expect(apiClient.token).toBeNull();
    await client.get('/api/auth/me');
    expect(sentArgs()).toEqual({
      method: 'GET',
      endpoint: '/api/auth/me',
      body: null,
      token: null,
    });
  });

  it.each([
    ['get', (c: ApiClient) => c.get('/p'), 'GET', null],
    ['delete', (c: ApiClient) => c.delete('/p'), 'DELETE', null],
    ['post with nothing to send', (c: ApiClient) => c.post('/p'), 'POST', '{}'],
    ['post with an empty object', (c: ApiClient) => c.post('/p', {}), 'POST', '{}'],
    [
      'post with fields',
      (c: ApiClient) => c.post('/p', { a: 1, b: 'x' }),
      'POST',
      '{"a":1,"b":"x"}',
    ],
    ['put', (c: ApiClient) => c.put('/p', [1, 2]), 'PUT', '[1,2]'],
    ['request defaults to GET', (c: ApiClient) => c.request('/p'), 'GET', null],
  ])('%s sends its method and body', async (_name, call, method, body) => {
    await call(client);
    expect(sentArgs()).toMatchObject({ method, endpoint: '/p', body });
  });

  it.each([
    [' { "a" : [1, 2] } ', '{"a":[1,2]}'],
    ['"text"', '"text"'],
    ['[]', '[]'],
    ['true', 'true'],
    ['null', null],
    ['false', null],
    ['0', null],
    ['""', null],
    ['', null],
  ])('re-serialises the body %j compactly to %j', async (body, sent) => {
    await client.request('/p', { method: 'POST', body });
    expect(sentArgs().body).toBe(sent);
  });

  it('takes the token when the call starts', async () => {
    client.setToken('first');
    const pending = client.get('/p');
    client.setToken('second');
    await pending;
    expect(sentArgs().token).toBe('first');
    client.setToken('');
    await client.get('/p');
    expect(sentArgs(1).token).toBe('');
    client.setToken(null);
    await client.get('/p');
    expect(sentArgs(2).token).toBeNull();
  });

  it('returns the data unchanged, or nothing when the answer has none', async () => {
    await expect(client.get('/p')).resolves.toEqual({ ok: 1 });
    invokeMock.mockResolvedValueOnce({ success: true });
    await expect(client.get('/p')).resolves.toBeUndefined();
    invokeMock.mockResolvedValueOnce({ success: true, data: '', error: null });
    await expect(client.get('/p')).resolves.toBe('');
  });

  it.each([
    [
      { success: false, data: null, error: 'HTTP 404 Not Found: {}' },
      'HTTP 404 Not Found: {}',
      404,
    ],
    [{ success: false, data: null, error: 'HTTP 500 boom' }, 'HTTP 500 boom', 500],
    [{ success: false }, 'Request failed', undefined],
    [{ success: false, data: null, error: '' }, 'Request failed', undefined],
    [
      { success: false, error: 'Request failed: timed out' },
      'Request failed: timed out',
      undefined,
    ],
    [null, 'Request failed', undefined],
  ])('raises an ApiError for the failed answer %j', async (answer, message, status) => {
    invokeMock.mockResolvedValueOnce(answer);
    const error = await client.get('/p').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message, status });
    expect(consoleError).toHaveBeenCalledWith('API Error:', error);
  });

  it.each<[string, string, string | undefined]>([
    [
      "the body's error",
      'HTTP 400 Bad Request: {"error":"Upgrade the Castle first."}',
      'Upgrade the Castle first.',
    ],
    [
      "the body's message",
      'HTTP 409 Conflict: {"message":"Email already registered"}',
      'Email already registered',
    ],
    ['error before message', 'HTTP 400: {"message":"m","error":"e"}', 'e'],
    ['a body that is not JSON', 'HTTP 502 Bad Gateway: <html>', undefined],
    ['a JSON body without words', 'HTTP 500: {"detail":1}', undefined],
    ['a blank error text', 'HTTP 400: {"error":"  "}', undefined],
    ['an error that is no text', 'HTTP 400: {"error":7}', undefined],
  ])("keeps the server's words from %s", async (_name, text, reason) => {
    invokeMock.mockResolvedValueOnce({ success: false, data: null, error: text });
    const error = await client.get('/p').catch((e: unknown) => e);
    expect(error).toMatchObject({ message: text, reason });
    expect(failureReason(error, 'Failed to build')).toBe(reason ?? text);
  });

  it.each<[string, unknown, string]>([
    ['an empty message', new ApiError(''), 'Failed to build'],
    ['a plain error', new Error('The answer holds no ranking'), 'The answer holds no ranking'],
    ['no error object', 'boom', 'Failed to build'],
  ])('tells the player the fallback or the message for %s', (_name, error, text) => {
    expect(failureReason(error, 'Failed to build')).toBe(text);
  });

  it('raises an ApiError with an empty message when the command itself fails', async () => {
    invokeMock.mockRejectedValueOnce('Request failed: Could not connect (401 tries)');
    const error = await client.get('/p').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).message).toBe('');
    expect(isAuthFailure(error)).toBe(false);
    expect(consoleError).toHaveBeenCalledWith(
      'API Error:',
      'Request failed: Could not connect (401 tries)',
    );
  });

  it('tells an authorization failure from other failures', async () => {
    invokeMock.mockResolvedValueOnce({
      success: false,
      data: null,
      error: 'HTTP 401 Unauthorized: {"error":"expired"}',
    });
    const error = await client.get('/api/auth/me').catch((e: unknown) => e);
    expect(isAuthFailure(error)).toBe(true);

    expect(isAuthFailure(new ApiError('', 401))).toBe(true);
    expect(isAuthFailure(new ApiError('HTTP 403 Forbidden: ', 403))).toBe(false);
    expect(isAuthFailure(new Error('HTTP 401 Unauthorized: {}'))).toBe(false);
    expect(isAuthFailure('401')).toBe(false);
    expect(isAuthFailure(null)).toBe(false);
  });

  it('runs calls independently and answers each in its own order', async () => {
    let finishFirst: (value: unknown) => void = () => {};
    invokeMock
      .mockImplementationOnce(() => new Promise((resolve) => (finishFirst = resolve)))
      .mockResolvedValueOnce({ success: true, data: 'second', error: null });
    const first = client.get('/a');
    await expect(client.get('/b')).resolves.toBe('second');
    finishFirst({ success: true, data: 'first', error: null });
    await expect(first).resolves.toBe('first');
  });
});
